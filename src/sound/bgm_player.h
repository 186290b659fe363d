#pragma once
// Background music: one piece at a time on the persistent music channel, chosen by name, with fades
// stepped once per frame (independent of the time scale).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/ref.h"

namespace swapshot {

struct BGM {
    std::string BGMname;
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 1;
};

struct BGMData {
    std::vector<BGM> BGMsource;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> BGMList;
    std::map<std::string, float> BGMVolumeList;
    /// Rebuilds both maps from BGMsource; the first entry of a name wins.
    void Rebuild();
};

/// Reads the music table at a resource path ("Data/BGM_Data"); null (with a log line) when it cannot be read.
std::shared_ptr<BGMData> LoadBGMData(const std::string& path, std::string* error = nullptr);

/// The music of the run. Its state (channel, table, fades) lasts the run and is reset with the rest of the
/// run's state (engine::ResetRunState).
class BGMPlayer {
public:
    /// Makes `source` the music channel (the persistent music object does, once).
    static void SetAudioSource(engine::AudioSource* source);
    /// The music channel; null before the music object is made.
    static engine::AudioSource* GetAudioSource();
    /// Makes `data` the music table.
    static void SetBGM(std::shared_ptr<BGMData> data);
    /// The music table; null before it is read.
    static const BGMData* GetBGM();
    /// Starts the named piece at its table volume × "BGMVolume", unless the channel already plays.
    static void PlayBGM(const std::string& keyname);
    /// Fades the named piece in from silence by `pertime` a frame (starting it unless it is already on).
    static void FadeinBGM(const std::string& keyname, float pertime);
    /// Fades the music out by `pertime` a frame, then stops it.
    static void FadeoutBGM(float pertime);
    /// Sets the piece on the channel back to its table volume × "BGMVolume".
    static void ChangeVolume();
    /// Stops the channel.
    static void StopBGM();
    /// Takes the piece off the channel.
    static void ResetBGM();
    /// Whether the channel plays.
    static bool IsPlaying();
    /// The channel's volume now (0 without a channel).
    static float GetBGMVolume();
    /// Sets the channel's volume now.
    static void SetBGMVolume(float volume);
    /// The volume a fade-in ends at.
    static float GetMaxVolume();
    /// The volume a fade-out takes off each frame.
    static float GetFadeoutBGMtime();
    /// The volume a fade-in adds each frame.
    static float GetFadeinBGMtime();
    /// Whether a fade-in is under way.
    static bool IsFadeinBGM();
    /// Starts or ends the fade-in without touching the volume.
    static void SetFadeinBGM(bool flag);
    /// Whether a fade-out is under way.
    static bool IsFadeoutBGM();
    /// Starts or ends the fade-out without touching the volume.
    static void SetFadeoutBGM(bool flag);
    /// One fade step (the music object runs it every frame).
    static void StepFades();
    /// Name of the piece on the channel ("" when none).
    static std::string CurrentName();

private:
    /// The clip and volume of a name; false (with a log line) when the table does not hold it.
    static bool Lookup(const std::string& keyname, std::shared_ptr<engine::AudioClip>& clip, float& volume);
};

}  // namespace swapshot
