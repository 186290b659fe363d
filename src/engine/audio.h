#pragma once
// Audio on SDL2_mixer: clips, channels that play them, and the audio clock on which "is playing" is measured.
//
// Whether a channel is playing is decided by the audio clock (advanced by the app once per frame), never by the
// mixer, so a run without a device (headless, or no sound card) behaves exactly like one with sound. Effects play
// on fresh mixer channels, any number at once; music uses the mixer's single music stream.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class JsonValue;      // authored JSON (engine/json_value.h, for engine code)
struct EffectRender;  // a deferred effect's rendering, shared with the worker thread that does it (audio.cpp)

/// The audio device and the audio clock. Everything here is for the main thread only.
class Audio {
public:
    /// Opens the device (none when headless); falls back to SDL's dummy driver, then to silence. Never fails.
    /// The mixer library is loaded here, when a device is to open: `mixerLibrary` names another than the
    /// installed one (the web build links its mixer and ignores it); one that cannot be loaded leaves the game
    /// silent, as without a device.
    static void Init(bool headless, const char* mixerLibrary = nullptr);
    /// Halts every sound, frees the mixer objects and closes the device; clips and channels stay usable, silently.
    static void Shutdown();
    /// A mixer device is open (real or dummy driver); false when headless or when every attempt failed.
    static bool HasDevice();
    /// The mixer can play MIDI music (a MIDI decoder and a General MIDI soundfont were found).
    static bool HasMidi();
    /// Mutes every sound without changing any channel's volume (the application is paused).
    static void SetMuted(bool muted);
    /// Whether SetMuted silences everything now.
    static bool IsMuted();
    /// Moves the audio clock on; the app calls it once per frame with the unscaled frame time.
    static void Advance(double unscaledSeconds);
    /// Seconds on the audio clock since start-up.
    static double Clock();
    /// Waits until every effect awaiting its samples has them and its mixer object is made (a device is open).
    /// Effects are rendered on worker threads from the moment a device opens, and adopted by the mixer at the
    /// start of a frame (Advance), so no frame renders the effect it plays; this is for tests and tools.
    static void FinishRendering();

private:
    // Makes the mixer objects of deferred effects whose rendering is done (of all of them when `wait`).
    static void AdoptRenderedEffects(bool wait);
    // Hands the worker threads every live effect still awaiting its samples (a device has just opened).
    static void QueueDeferredEffects();
};

/// A sound: an effect (PCM, played on a mixer channel) or a piece of music (MIDI, played on the music stream).
/// Held by shared_ptr; the mixer object is made when a device is open and freed by Audio::Shutdown.
class AudioClip {
public:
    enum class Kind { Effect, Music };

    /// An effect from 16-bit stereo interleaved samples at `rate` frames per second.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> stereoInterleaved, int rate);
    /// An effect of `frames` frames whose samples `render` makes on a worker thread once a device is open (never
    /// when headless; `render` must be safe to call from any thread); its length is known at once, so playing and
    /// stopping need no samples. Played before its worker is done, it waits for it (or renders it at once).
    static std::shared_ptr<AudioClip> Deferred(std::string name, size_t frames, int rate,
                                               std::function<std::vector<int16_t>()> render);
    /// A piece of music from Standard MIDI File bytes; `lengthSeconds` is one pass (Midi::Compile computes it).
    static std::shared_ptr<AudioClip> FromMidi(std::string name, std::vector<uint8_t> bytes, double lengthSeconds);
    /// A piece of music from an Ogg Vorbis recording of it; `lengthSeconds` is one pass, as for MIDI.
    static std::shared_ptr<AudioClip> FromRecording(std::string name, std::vector<uint8_t> ogg, double lengthSeconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string name;
    const double lengthSeconds;
    const Kind kind;

    /// The mixer object exists (a device is open and the data was accepted by the mixer).
    bool HasMixerObject() const { return chunk_ || music_; }
    /// Makes the mixer object if a device is open and it does not exist yet (rendering a deferred effect first);
    /// true when it exists afterwards.
    bool EnsureMixerObject();
    /// Whether the clip's sound data exists (a deferred effect's once its worker has rendered it).
    bool HasData() const;
    /// The mixer's effect object, or null.
    Mix_Chunk* chunk() const { return chunk_; }
    /// The mixer's music object, or null.
    _Mix_Music* music() const { return music_; }

private:
    friend class Audio;
    friend class AudioChannel;  // a channel starts a piece still loading once it is loaded
    AudioClip(std::string name, double lengthSeconds, Kind kind);
    // A deferred effect not rendered yet; hands it to the worker threads.
    bool AwaitsRendering() const;
    void QueueRendering();
    // A piece of music: hands the making of its mixer object to the worker threads (a device is open).
    void QueueMusicLoad();
    void ReleaseMixerObject();

    std::vector<uint8_t> data_;             // WAV (effects), SMF or Ogg (music) bytes; the mixer reads music from them
    bool recording_ = false;                // music as Ogg Vorbis rather than MIDI
    std::shared_ptr<EffectRender> render_;  // a deferred effect's rendering, until its bytes are taken into data_
    Mix_Chunk* chunk_ = nullptr;
    _Mix_Music* music_ = nullptr;
    bool mixerRefused_ = false;  // the mixer rejected the data once; do not retry every play
};

/// One voice the game plays clips on: clip, volume (0..1), loop, play, stop, is playing.
class AudioChannel {
public:
    AudioChannel();
    virtual ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    /// Loop the clip endlessly; read when Play is called.
    bool loop = false;

    /// Sets the clip; a different clip (or none) stops the channel.
    void SetClip(std::shared_ptr<AudioClip> clip);
    /// The clip set; null when none.
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Sets the volume, clamped to 0..1; applied at once to a sound in progress.
    void SetVolume(float volume);
    /// The channel volume, 0..1.
    float volume() const { return volume_; }
    /// Starts the clip from its beginning (restarting it if it was playing); does nothing without a clip.
    void Play();
    /// Silences the channel at once; isPlaying is false from now on.
    void Stop();
    /// From Play until the clip's length has passed on the audio clock (for ever when looping); false after Stop.
    bool isPlaying() const;
    /// Seconds into the clip on the audio clock (wrapping when looping); 0 when not playing.
    double time() const;

private:
    friend class Audio;
    void ApplyVolume() const;
    void ReleaseMixer();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool playingLoop_ = false;
    double startClock_ = 0;
    int mixerChannel_ = -1;      // mixer channel of the effect in progress, -1 if none
    bool ownsMusic_ = false;     // this channel's clip is on the music stream
    bool musicPending_ = false;  // its piece starts on the music stream once loaded
};

/// The scene component around an audio channel (the music object and the sound object carry these).
class AudioSource : public Component, public AudioChannel {
public:
    /// As a component: an engine part, no per-frame steps.
    static constexpr const char* kTypeName = "AudioSource";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    bool IsBehaviour() const override { return false; }
    /// A disabled or deactivated source falls silent.
    void OnDisable() override { Stop(); }
};

/// A loaded sound table entry: the name code asks for, the entry's own volume and its clip.
struct SoundEntry {
    std::string name;
    float volume = 1.0f;
    std::shared_ptr<AudioClip> clip;
};

/// A loaded sound table, or the reason it could not be loaded.
struct SoundTable {
    std::vector<SoundEntry> entries;  // in file order, duplicates kept (the first of a name wins for the game)
    std::string error;                // "file: message" (with a line for note text); empty on success
    /// Whether the table loaded.
    bool ok() const { return error.empty(); }
};

/// Builds an effect clip from a Synth recipe; null with `error` set when the recipe is malformed.
std::shared_ptr<AudioClip> MakeEffectClip(const std::string& name, const JsonValue& recipe, std::string* error);
/// Builds a music clip from a note-text file (see midi.h); null with `error` set ("file:line: message"). A recording
/// beside it (same name, ".ogg", as the web build ships) is played in place of the MIDI, with the notes' length.
std::shared_ptr<AudioClip> LoadMusicClip(const std::string& name, const std::filesystem::path& notesFile,
                                         std::string* error);
/// Loads a table {listKey: [{nameKey, "volume", "recipe": {...}} or {nameKey, "volume", "music": "path"}]};
/// music paths are relative to `assetsRoot`.
SoundTable LoadSoundTable(const std::filesystem::path& file, const std::filesystem::path& assetsRoot,
                          std::string_view listKey, std::string_view nameKey);

}  // namespace engine
