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

class BGMPlayer {
public:
    static void SetAudioSource(engine::AudioSource* source) { audioSource = source; }
    static void SetBGM(std::shared_ptr<BGMData> data) { BGM_Data = std::move(data); }
    static void PlayBGM(const std::string& keyname);
    static void FadeinBGM(const std::string& keyname, float pertime);
    static void FadeoutBGM(float pertime);
    static void ChangeVolume();
    static void StopBGM();
    static void ResetBGM();
    static bool IsPlaying();
    static float GetBGMVolume();
    static void SetBGMVolume(float volume);
    static float GetMaxVolume() { return maxVolume; }
    static float GetFadeoutBGMtime() { return fadeouttime; }
    static float GetFadeinBGMtime() { return fadeintime; }
    static bool IsFadeinBGM() { return Fadeinflag; }
    static void SetFadeinBGM(bool flag) { Fadeinflag = flag; }
    static bool IsFadeoutBGM() { return Fadeoutflag; }
    static void SetFadeoutBGM(bool flag) { Fadeoutflag = flag; }
    /// One fade step (the music object runs it every frame).
    static void StepFades();
    /// Name of the piece on the channel ("" when none).
    static std::string CurrentName();
    /// Back to the state of a new run (tests).
    static void ResetState();

    static inline engine::Ref<engine::AudioSource> audioSource;
    static inline std::shared_ptr<BGMData> BGM_Data;
    static inline bool Fadeoutflag = false;
    static inline bool Fadeinflag = false;
    static inline float maxVolume = 0;
    static inline float fadeouttime = 0;
    static inline float fadeintime = 0;

private:
    /// The clip and volume of a name; false (with a log line) when the table does not hold it.
    static bool Lookup(const std::string& keyname, std::shared_ptr<engine::AudioClip>& clip, float& volume);
};

}  // namespace swapshot
