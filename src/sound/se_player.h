#pragma once
// Sound effects by name, fire and forget: each request plays on a fresh channel of the persistent sound
// object, so any number overlap; finished channels are removed the frame after.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"

namespace swapshot {

struct SE {
    std::string SEname;
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 1;
};

struct SEData {
    std::vector<SE> SEsource;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> SEList;
    std::map<std::string, float> SEVolumeList;
    /// Rebuilds both maps from SEsource; the first entry of a name wins.
    void Rebuild();
};

/// Reads the sound table at a resource path ("Data/SE_Data"); null (with a log line) when it cannot be read.
std::shared_ptr<SEData> LoadSEData(const std::string& path, std::string* error = nullptr);

/// The sound effects of the run. Its state (sound object, table, requests) lasts the run and is reset with
/// the rest of the run's state (engine::ResetRunState).
class SEPlayer {
public:
    /// Plays the named sound once at its table volume × the "SEVolume" preference.
    static void PlaySE(const std::string& keyname);
    /// Makes `object` the persistent sound object the effects play on (it does, once).
    static void SetAudioObject(engine::GameObject* object);
    /// The sound object; null before it is made.
    static engine::GameObject* GetAudioObject();
    /// Makes `data` the sound table.
    static void SetSEData(std::shared_ptr<SEData> data);
    /// The sound table; null before it is read.
    static const SEData* GetSEData();

    /// Every effect requested so far this run: name and the frame it was asked for in.
    struct Request {
        std::string name;
        long long frame;
    };
    /// The requests of the run so far, oldest first.
    static const std::vector<Request>& Requests();
};

}  // namespace swapshot
