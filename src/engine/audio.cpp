#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "engine/json_value.h"
#include "engine/midi.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/shared_library.h"
#include "engine/synth.h"
#include "engine/text_file.h"

namespace engine {
namespace {

constexpr int kInitialMixerChannels = 32;
// Far more than a frame can ever request; a runaway caller then plays silently instead of growing without end.
constexpr int kMaxMixerChannels = 4096;
#ifdef __EMSCRIPTEN__
constexpr const char* kMixerLibrary = "";  // linked into the page
#else
// The installed mixer's soname, read from the library itself when the build is configured.
constexpr const char* kMixerLibrary = SWAPSHOT_MIXER_LIBRARY;
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                   "/usr/share/sounds/sf2/default-GM.sf2"};
#endif

// The mixer functions the game calls, through one table. On the desktop the table is filled from the mixer
// library, opened only when an audio device is (a headless run never loads it, nor the decoders it brings);
// the web build links the mixer and fills the table with its functions' own addresses.
// clang-format off
#define SWAPSHOT_MIXER_FUNCTIONS(X)                                                                        \
    X(OpenAudio) X(CloseAudio) X(Init) X(Quit) X(AllocateChannels) X(SetSoundFonts)                       \
    X(GetNumMusicDecoders) X(GetMusicDecoder) X(Playing) X(Volume) X(VolumeMusic) X(PlayChannel)          \
    X(PlayMusic) X(HaltChannel) X(HaltMusic) X(LoadWAV_RW) X(LoadMUSType_RW) X(FreeChunk) X(FreeMusic)
// clang-format on

struct Mixer {
#define SWAPSHOT_MIXER_SLOT(name) decltype(&::Mix_##name) name = nullptr;
    SWAPSHOT_MIXER_FUNCTIONS(SWAPSHOT_MIXER_SLOT)
#undef SWAPSHOT_MIXER_SLOT
};

// The table every mixer call goes through; filled by LoadMixer before a device opens.
Mixer& mix() {
    static Mixer table;
    return table;
}

// Fills the table from `library` unless it holds that library's functions already; says why on stderr and
// returns false when the library or one of its functions cannot be found.
bool LoadMixer(const char* library) {
#ifdef __EMSCRIPTEN__
    (void)library;
#define SWAPSHOT_MIXER_TAKE(name) mix().name = &::Mix_##name;
    SWAPSHOT_MIXER_FUNCTIONS(SWAPSHOT_MIXER_TAKE)
#undef SWAPSHOT_MIXER_TAKE
    return true;
#else
    static std::string loaded;  // the library the table was filled from
    if (loaded == library) return true;
    SharedLibrary shared(library);
    Mixer table;
#define SWAPSHOT_MIXER_BIND(name) shared.Bind(table.name, "Mix_" #name);
    SWAPSHOT_MIXER_FUNCTIONS(SWAPSHOT_MIXER_BIND)
#undef SWAPSHOT_MIXER_BIND
    if (!shared.ok()) {
        std::fprintf(stderr, "audio: cannot load the mixer (%s); playing silently\n", shared.error().c_str());
        return false;
    }
    mix() = table;
    loaded = library;
    return true;
#endif
}

// A minimal RIFF/WAVE image of the samples, so the mixer converts them to whatever format the device opened in.
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples, int rate) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(2);  // stereo
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 4);
    put16(4);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return out;
}

}  // namespace

struct EffectRender {
    std::function<std::vector<int16_t>()> render;
    size_t frames = 0;
    int rate = 0;
    bool claimed = false;            // a thread has taken the job (under the renderer's mutex)
    std::atomic<bool> done = false;  // `wav` is complete
    std::vector<uint8_t> wav;        // the effect as a WAV image; empty when its recipe failed to render
    Mix_Chunk* chunk = nullptr;      // the mixer's chunk made from `wav` on the worker, until the clip takes it
    // A piece of music instead: the mixer's music object made from the clip's bytes (which the clip keeps, and
    // does not let go while the job may run), null when the mixer refused them.
    const std::vector<uint8_t>* bytes = nullptr;
    int musicType = 0;
    _Mix_Music* music = nullptr;
};

namespace {

// Renders deferred effects on worker threads, in the order they were queued. The web build has no threads and
// renders each job as it is queued, which is when the device opens: before the first frame.
class EffectRenderer {
public:
    void Queue(std::shared_ptr<EffectRender> job) {
#ifdef __EMSCRIPTEN__
        Claim(*job);
        Run(*job);
#else
        std::lock_guard lock(mutex_);
        if (job->claimed) return;
        jobs_.push_back(std::move(job));
        ++outstanding_;
        if (workers_.size() < WorkerCount()) workers_.emplace_back([this] { Work(); });
        wake_.notify_one();
#endif
    }
    // Makes `job` complete: renders it here if no worker has taken it yet, else waits for its worker.
    void Finish(EffectRender& job) {
        if (job.done) return;
        if (Claim(job)) {
            Run(job);
            return;
        }
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return job.done.load(); });
    }
    // Lets `job` go undone if no thread has taken it, else waits for it.
    void Cancel(EffectRender& job) {
        if (Claim(job)) {
            job.done = true;
            return;
        }
        Finish(job);
    }
    // Waits until every queued job is done.
    void FinishAll() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return outstanding_ == 0; });
    }
    // Lets the workers end after the job each is on; jobs not started stay unclaimed for the next Queue.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // A worker's job in hand counts until it is done.
            outstanding_ -= jobs_.size();
            jobs_.clear();
            wake_.notify_all();
        }
        for (auto& worker : workers_) worker.join();
        workers_.clear();
        stopping_ = false;
    }

private:
    static size_t WorkerCount() {
        const unsigned cores = std::thread::hardware_concurrency();
        return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
    }
    bool Claim(EffectRender& job) {
        std::lock_guard lock(mutex_);
        if (job.claimed) return false;
        job.claimed = true;
        return true;
    }
    void Run(EffectRender& job) {
        if (job.bytes) {
            // One piece at a time: a MIDI piece loads its own synthesiser and soundfont.
            static std::mutex loading;
            std::lock_guard one(loading);
            SDL_RWops* source = SDL_RWFromConstMem(job.bytes->data(), static_cast<int>(job.bytes->size()));
            job.music = mix().LoadMUSType_RW(source, static_cast<Mix_MusicType>(job.musicType), 1);
        } else {
            std::vector<int16_t> samples = job.render();
            if (samples.size() == job.frames * 2) job.wav = WavBytes(samples, job.rate);
            job.render = nullptr;
            // The chunk too (decoding the WAV image into the device's format): the frame that adopts the effect
            // then only takes it.
            if (!job.wav.empty())
                job.chunk = mix().LoadWAV_RW(SDL_RWFromConstMem(job.wav.data(), static_cast<int>(job.wav.size())), 1);
        }
        std::lock_guard lock(mutex_);
        job.done = true;
        finished_.notify_all();
    }
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            std::shared_ptr<EffectRender> job = std::move(jobs_.front());
            jobs_.pop_front();
            if (!job->claimed) {
                job->claimed = true;
                lock.unlock();
                Run(*job);
                lock.lock();
            }
            --outstanding_;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<EffectRender>> jobs_;
    size_t outstanding_ = 0;  // queued jobs not yet taken off the queue and finished
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

struct State {
    bool initialized = false;
    bool device = false;
    bool midi = false;
    bool muted = false;
    double clock = 0;
    std::vector<AudioChannel*> channels;     // every live channel, for mute and shutdown
    std::vector<AudioClip*> clips;           // every live clip, so shutdown can free their mixer objects
    std::vector<AudioChannel*> mixerOwners;  // the channel whose effect is on each mixer channel
    AudioChannel* musicOwner = nullptr;      // the channel whose piece is on the music stream
    EffectRenderer renderer;
    size_t awaitingMixer = 0;  // deferred effects not yet handed to the mixer (while a device is open)
};

State& state() {
    // Never destroyed: clips kept by other statics (the sound tables' caches) may be released after it at exit.
    static State* s = new State;
    return *s;
}

template <class T>
void Forget(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

int MixerVolume(float volume) { return state().muted ? 0 : static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

#ifndef __EMSCRIPTEN__
void FindSoundFont() {
    for (const char* path : kSoundFonts) {
        if (std::FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            mix().SetSoundFonts(path);
            return;
        }
    }
    std::fprintf(stderr, "audio: no General MIDI soundfont found (install timgm6mb-soundfont); music stays silent\n");
}

bool HasMidiDecoder() {
    std::string names;
    for (int i = 0; i < mix().GetNumMusicDecoders(); ++i) {
        std::string name = mix().GetMusicDecoder(i);
        if (name == "FLUIDSYNTH" || name == "TIMIDITY" || name == "NATIVEMIDI" || name == "MIDI") return true;
        names += (names.empty() ? "" : ", ") + name;
    }
    std::fprintf(stderr, "audio: SDL_mixer has no MIDI decoder (decoders: %s); music stays silent\n",
                 names.empty() ? "none" : names.c_str());
    return false;
}
#endif

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix().AllocateChannels(kInitialMixerChannels);
    state().mixerOwners.assign(kInitialMixerChannels, nullptr);
#ifdef __EMSCRIPTEN__
    // The web build's mixer plays the music's recordings and has no MIDI to look for.
    mix().Init(MIX_INIT_OGG);
#else
    FindSoundFont();
    // Loads the MIDI backend now, so the decoder list below tells whether music can be heard.
    mix().Init(MIX_INIT_MID);
    state().midi = HasMidiDecoder();
#endif
    return true;
}

// A mixer channel for a new effect: one that is silent and not owned by a channel that is still playing,
// else a silent one whose owner's sound has ended in the mixer already, else a newly allocated one.
int FreeMixerChannel() {
    auto& owners = state().mixerOwners;
    int count = static_cast<int>(owners.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < count; ++k) {
            if (mix().Playing(k)) continue;
            if (pass == 0 && owners[k] && owners[k]->isPlaying()) continue;
            return k;
        }
    }
    if (count >= kMaxMixerChannels) return -1;
    int grown = std::min(kMaxMixerChannels, count * 2);
    if (mix().AllocateChannels(grown) != grown) return -1;
    owners.resize(grown, nullptr);
    return count;
}

}  // namespace

// ---------------------------------------------------------------- Audio

void Audio::Init(bool headless, const char* mixerLibrary) {
    if (state().initialized) Shutdown();
    state().initialized = true;
    if (headless) return;
    if (!LoadMixer(mixerLibrary ? mixerLibrary : kMixerLibrary)) return;
    if (OpenMixer()) {
        state().device = true;
        QueueDeferredEffects();
        return;
    }
    std::fprintf(stderr, "audio: no audio device (%s); trying the dummy driver\n", SDL_GetError());
    // The environment's SDL_AUDIODRIVER would win over a normal hint, hence the override.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (OpenMixer()) {
        state().device = true;
        QueueDeferredEffects();
        return;
    }
    std::fprintf(stderr, "audio: the dummy driver failed too (%s); playing silently\n", SDL_GetError());
}

void Audio::Shutdown() {
    State& s = state();
    s.renderer.Stop();
    s.awaitingMixer = 0;
    for (AudioChannel* channel : s.channels) channel->ReleaseMixer();
    for (AudioClip* clip : s.clips) clip->ReleaseMixerObject();
    s.mixerOwners.clear();
    s.musicOwner = nullptr;
    if (s.device) {
        mix().HaltChannel(-1);
        mix().HaltMusic();
        mix().CloseAudio();
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.device = false;
    s.midi = false;
    s.initialized = false;
}

bool Audio::HasDevice() { return state().device; }

bool Audio::HasMidi() { return state().midi; }

void Audio::SetMuted(bool muted) {
    state().muted = muted;
    for (AudioChannel* channel : state().channels) channel->ApplyVolume();
}

bool Audio::IsMuted() { return state().muted; }

void Audio::Advance(double unscaledSeconds) {
    if (unscaledSeconds > 0 && std::isfinite(unscaledSeconds)) state().clock += unscaledSeconds;
    AdoptRenderedEffects(false);
}

void Audio::QueueDeferredEffects() {
    for (AudioClip* clip : state().clips) {
        if (clip->AwaitsRendering()) {
            ++state().awaitingMixer;
            clip->QueueRendering();
        }
        clip->QueueMusicLoad();
    }
}

void Audio::FinishRendering() {
    state().renderer.FinishAll();
    AdoptRenderedEffects(true);
}

void Audio::AdoptRenderedEffects(bool wait) {
    State& s = state();
    if (!s.device || s.awaitingMixer == 0) return;
    // A copy: making a mixer object never adds or removes clips, but the list is the clips' own.
    for (AudioClip* clip : std::vector<AudioClip*>(s.clips))
        if (clip->render_ && (wait || clip->render_->done)) clip->EnsureMixerObject();
    AudioChannel* owner = s.musicOwner;
    if (owner && owner->musicPending_ && owner->clip_ && owner->clip_->HasMixerObject()) {
        owner->musicPending_ = false;
        if (owner->isPlaying()) {
            mix().VolumeMusic(MixerVolume(owner->volume_));
            if (mix().PlayMusic(owner->clip_->music(), owner->playingLoop_ ? -1 : 0) < 0) {
                owner->ownsMusic_ = false;
                s.musicOwner = nullptr;
            }
        }
    }
}

double Audio::Clock() { return state().clock; }

// ---------------------------------------------------------------- AudioClip

AudioClip::AudioClip(std::string name_, double lengthSeconds_, Kind kind_)
    : name(std::move(name_)), lengthSeconds(lengthSeconds_), kind(kind_) {
    state().clips.push_back(this);
}

AudioClip::~AudioClip() {
    if (render_ && state().device && state().awaitingMixer > 0) --state().awaitingMixer;
    // A job in hand reads data_ (music) or is making a chunk that the clip must free (effects).
    if (render_) state().renderer.Cancel(*render_);
    ReleaseMixerObject();
    Forget(state().clips, this);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> stereoInterleaved, int rate) {
    rate = std::max(rate, 1);
    stereoInterleaved.resize(stereoInterleaved.size() / 2 * 2);
    double length = static_cast<double>(stereoInterleaved.size() / 2) / rate;
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), length, Kind::Effect));
    clip->data_ = WavBytes(stereoInterleaved, rate);
    clip->EnsureMixerObject();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMidi(std::string name, std::vector<uint8_t> bytes, double lengthSeconds) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), std::max(0.0, lengthSeconds), Kind::Music));
    clip->data_ = std::move(bytes);
    clip->QueueMusicLoad();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, size_t frames, int rate,
                                               std::function<std::vector<int16_t>()> render) {
    rate = std::max(rate, 1);
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), static_cast<double>(frames) / rate, Kind::Effect));
    clip->render_ = std::make_shared<EffectRender>();
    clip->render_->render = std::move(render);
    clip->render_->frames = frames;
    clip->render_->rate = rate;
    if (state().device) {
        ++state().awaitingMixer;
        clip->QueueRendering();
    }
    return clip;
}

bool AudioClip::HasData() const { return !data_.empty() || (render_ && render_->done && !render_->wav.empty()); }

bool AudioClip::AwaitsRendering() const { return render_ && !render_->done; }

void AudioClip::QueueRendering() { state().renderer.Queue(render_); }

void AudioClip::QueueMusicLoad() {
    if (kind != Kind::Music || !state().device || music_ || render_ || mixerRefused_ || data_.empty()) return;
    if (!recording_ && !state().midi) return;
    render_ = std::make_shared<EffectRender>();
    render_->bytes = &data_;
    render_->musicType = recording_ ? MUS_OGG : MUS_MID;
    ++state().awaitingMixer;
    QueueRendering();
}

std::shared_ptr<AudioClip> AudioClip::FromRecording(std::string name, std::vector<uint8_t> ogg, double lengthSeconds) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), std::max(0.0, lengthSeconds), Kind::Music));
    clip->data_ = std::move(ogg);
    clip->recording_ = true;
    clip->QueueMusicLoad();
    return clip;
}

bool AudioClip::EnsureMixerObject() {
    if (HasMixerObject()) return true;
    if (!state().device || mixerRefused_) return false;
    if (render_ && render_->bytes) {
        // Loaded by now unless the piece is played within the moment after the device opened.
        state().renderer.Finish(*render_);
        music_ = render_->music;
        render_ = nullptr;
        if (state().awaitingMixer > 0) --state().awaitingMixer;
        if (!music_) {
            mixerRefused_ = true;
            std::fprintf(stderr, "audio: the mixer refused clip \"%s\": %s\n", name.c_str(), SDL_GetError());
        }
        return HasMixerObject();
    }
    if (render_) {
        // Done by now unless the effect is played within the moment after the device opened.
        state().renderer.Finish(*render_);
        data_ = std::move(render_->wav);
        chunk_ = std::exchange(render_->chunk, nullptr);
        render_ = nullptr;
        if (state().awaitingMixer > 0) --state().awaitingMixer;
        if (data_.empty()) {
            mixerRefused_ = true;
            std::fprintf(stderr, "audio: clip \"%s\" could not be rendered\n", name.c_str());
            return false;
        }
    }
    if (chunk_) return true;
    if (data_.empty()) return false;
    if (kind == Kind::Music && !recording_ && !state().midi) return false;
    SDL_RWops* source = SDL_RWFromConstMem(data_.data(), static_cast<int>(data_.size()));
    if (kind == Kind::Effect) {
        chunk_ = mix().LoadWAV_RW(source, 1);
    } else {
        // The mixer streams from `data_` while the piece plays; the clip keeps it alive until the music is freed.
        music_ = mix().LoadMUSType_RW(source, recording_ ? MUS_OGG : MUS_MID, 1);
    }
    if (!HasMixerObject()) {
        mixerRefused_ = true;
        std::fprintf(stderr, "audio: the mixer refused clip \"%s\": %s\n", name.c_str(), SDL_GetError());
    }
    return HasMixerObject();
}

void AudioClip::ReleaseMixerObject() {
    // A piece loaded for a device that is closing (its workers have stopped) goes with it.
    if (render_ && render_->bytes && render_->done) {
        if (render_->music) mix().FreeMusic(render_->music);
        render_ = nullptr;
    }
    // An effect's chunk made for it likewise; its samples stay for the next device.
    if (render_ && render_->done && render_->chunk) mix().FreeChunk(std::exchange(render_->chunk, nullptr));
    if (chunk_) mix().FreeChunk(chunk_);
    if (music_) mix().FreeMusic(music_);
    chunk_ = nullptr;
    music_ = nullptr;
    mixerRefused_ = false;
}

// ---------------------------------------------------------------- AudioChannel

AudioChannel::AudioChannel() { state().channels.push_back(this); }

AudioChannel::~AudioChannel() {
    Stop();
    Forget(state().channels, this);
}

void AudioChannel::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioChannel::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioChannel::Play() {
    Stop();
    if (!clip_) return;
    playing_ = true;
    playingLoop_ = loop;
    startClock_ = state().clock;
    State& s = state();
    if (s.device && clip_->kind == AudioClip::Kind::Music && clip_->render_ && !clip_->render_->done) {
        // The piece is still loading on a worker: it starts in the mixer once loaded (Advance), and plays on the
        // audio clock from now, so no frame waits for it.
        if (s.musicOwner && s.musicOwner != this) s.musicOwner->ownsMusic_ = false;
        mix().HaltMusic();
        mix().VolumeMusic(MixerVolume(volume_));
        s.musicOwner = this;
        ownsMusic_ = true;
        musicPending_ = true;
        return;
    }
    if (!s.device || !clip_->EnsureMixerObject()) return;
    if (clip_->kind == AudioClip::Kind::Effect) {
        int k = FreeMixerChannel();
        if (k < 0) return;
        if (AudioChannel* previous = s.mixerOwners[k]) previous->mixerChannel_ = -1;
        mix().Volume(k, MixerVolume(volume_));
        if (mix().PlayChannel(k, clip_->chunk(), playingLoop_ ? -1 : 0) < 0) {
            s.mixerOwners[k] = nullptr;
            return;
        }
        s.mixerOwners[k] = this;
        mixerChannel_ = k;
    } else {
        if (s.musicOwner && s.musicOwner != this) s.musicOwner->ownsMusic_ = false;
        mix().VolumeMusic(MixerVolume(volume_));
        if (mix().PlayMusic(clip_->music(), playingLoop_ ? -1 : 0) < 0) {
            s.musicOwner = nullptr;
            return;
        }
        s.musicOwner = this;
        ownsMusic_ = true;
    }
}

void AudioChannel::Stop() {
    playing_ = false;
    ReleaseMixer();
}

bool AudioChannel::isPlaying() const {
    if (!playing_ || !clip_) return false;
    return playingLoop_ || state().clock - startClock_ < clip_->lengthSeconds;
}

double AudioChannel::time() const {
    if (!isPlaying()) return 0;
    double elapsed = state().clock - startClock_;
    return playingLoop_ && clip_->lengthSeconds > 0 ? std::fmod(elapsed, clip_->lengthSeconds) : elapsed;
}

void AudioChannel::ApplyVolume() const {
    State& s = state();
    if (mixerChannel_ >= 0 && s.mixerOwners[mixerChannel_] == this) mix().Volume(mixerChannel_, MixerVolume(volume_));
    if (ownsMusic_ && s.musicOwner == this) mix().VolumeMusic(MixerVolume(volume_));
}

void AudioChannel::ReleaseMixer() {
    State& s = state();
    if (mixerChannel_ >= 0 && mixerChannel_ < static_cast<int>(s.mixerOwners.size()) &&
        s.mixerOwners[mixerChannel_] == this) {
        mix().HaltChannel(mixerChannel_);
        s.mixerOwners[mixerChannel_] = nullptr;
    }
    mixerChannel_ = -1;
    if (ownsMusic_ && s.musicOwner == this) {
        mix().HaltMusic();
        s.musicOwner = nullptr;
    }
    ownsMusic_ = false;
    musicPending_ = false;
}

// ---------------------------------------------------------------- tables

std::shared_ptr<AudioClip> MakeEffectClip(const std::string& name, const JsonValue& recipe, std::string* error) {
    // Read and checked now; rendered only when a mixer first plays it, so start-up (and every headless run)
    // makes no samples.
    SynthSound sound = SynthSound::Parse(recipe);
    if (!sound.ok()) {
        if (error) *error = sound.error();
        return nullptr;
    }
    const size_t frames = sound.frames();
    return AudioClip::Deferred(name, frames, Synth::kSampleRate, [sound = std::move(sound)] {
        SynthResult rendered = sound.Render();
        if (!rendered.ok()) std::fprintf(stderr, "audio: %s\n", rendered.error.c_str());
        return std::move(rendered.samples);
    });
}

std::shared_ptr<AudioClip> LoadMusicClip(const std::string& name, const std::filesystem::path& notesFile,
                                         std::string* error) {
    std::string text;
    if (const std::string problem = ReadTextFile(notesFile.string(), text); !problem.empty()) {
        if (error) *error = notesFile.string() + ": " + problem;
        return nullptr;
    }
    MidiResult song = Midi::Compile(text);
    if (!song.ok()) {
        std::string line = song.line > 0 ? ":" + std::to_string(song.line) : "";
        if (error) *error = notesFile.string() + line + ": " + song.error;
        return nullptr;
    }
    std::filesystem::path recordingFile = notesFile;
    recordingFile.replace_extension(".ogg");
    if (std::string recording; ReadTextFile(recordingFile.string(), recording).empty())
        return AudioClip::FromRecording(name, std::vector<uint8_t>(recording.begin(), recording.end()),
                                        song.lengthSeconds);
    return AudioClip::FromMidi(name, std::move(song.bytes), song.lengthSeconds);
}

SoundTable LoadSoundTable(const std::filesystem::path& file, const std::filesystem::path& assetsRoot,
                          std::string_view listKey, std::string_view nameKey) {
    SoundTable table;
    std::string text;
    // Every fault names its line: that of the entry's name, else that of the list.
    auto fail = [&](int line, const std::string& message) {
        table.entries.clear();
        table.error = file.string() + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message;
        return table;
    };
    auto lineAt = [&](size_t offset) {
        offset = std::min(offset, text.size());
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
    };
    if (const std::string problem = ReadTextFile(file.string(), text); !problem.empty()) return fail(0, problem);
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(lineAt(e.byte > 0 ? e.byte - 1 : 0), std::string("not valid JSON: ") + e.what());
    }
    const std::string list(listKey), key(nameKey);
    if (!root.is_object() || !root.contains(list) || !root[list].is_array())
        return fail(1, "needs a list \"" + list + "\"");
    const nlohmann::json& items = root[list];
    // Lines are looked up only for a fault: the list's, or that of entry i's name, found by walking the
    // names of the entries before it, so two entries of one name get their own lines.
    auto listLine = [&] { return std::max(1, LineOf(text, "\"" + list + "\"")); };
    auto entryLine = [&](size_t i) {
        size_t at = text.find("\"" + list + "\"");
        for (size_t k = 0; k <= i && at != std::string::npos; ++k) {
            // The name as written in the file: quoted and escaped.
            const std::string needle = nlohmann::json(items[k][key].get<std::string>())
                                           .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            at = text.find(needle, at + 1);
        }
        return at == std::string::npos ? listLine() : lineAt(at);
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const nlohmann::json& item = items[i];
        std::string where = "entry " + std::to_string(i);
        if (!item.is_object() || !item.contains(key) || !item[key].is_string())
            return fail(listLine(), where + " needs a string \"" + key + "\"");
        SoundEntry entry;
        entry.name = item[key].get<std::string>();
        where += " (\"" + entry.name + "\")";
        if (item.contains("volume")) {
            if (!item["volume"].is_number()) return fail(entryLine(i), where + ": \"volume\" must be a number");
            double volume = item["volume"].get<double>();
            if (volume < 0 || volume > 1) return fail(entryLine(i), where + ": \"volume\" must lie in 0..1");
            entry.volume = static_cast<float>(volume);
        }
        std::string error;
        if (item.contains("recipe")) {
            entry.clip = MakeEffectClip(entry.name, item["recipe"], &error);
        } else if (item.contains("music") && item["music"].is_string()) {
            entry.clip = LoadMusicClip(entry.name, assetsRoot / item["music"].get<std::string>(), &error);
        } else {
            return fail(entryLine(i), where + " needs a \"recipe\" object or a \"music\" path");
        }
        if (!entry.clip) return fail(entryLine(i), where + ": " + error);
        table.entries.push_back(std::move(entry));
    }
    return table;
}

void AudioSource::Register() { Registry::Get().Register<AudioSource>(kTypeName).Field("loop", &AudioSource::loop); }

}  // namespace engine
