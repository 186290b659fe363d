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
    static void SetAudioSource(engine::AudioSource* source);
    static engine::AudioSource* GetAudioSource();
    static void SetBGM(std::shared_ptr<BGMData> data);
    static const BGMData* GetBGM();
    static void PlayBGM(const std::string& keyname);
    static void FadeinBGM(const std::string& keyname, float pertime);
    static void FadeoutBGM(float pertime);
    static void ChangeVolume();
    static void StopBGM();
    static void ResetBGM();
    static bool IsPlaying();
    static float GetBGMVolume();
    static void SetBGMVolume(float volume);
    static float GetMaxVolume();
    static float GetFadeoutBGMtime();
    static float GetFadeinBGMtime();
    static bool IsFadeinBGM();
    static void SetFadeinBGM(bool flag);
    static bool IsFadeoutBGM();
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
