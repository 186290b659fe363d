#include "sound/se_player.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "sound/sound_table.h"

namespace swapshot {

void SEData::Rebuild() { IndexFirstOfEachName(SEsource, &SE::SEname, SEList, SEVolumeList); }

std::shared_ptr<SEData> LoadSEData(const std::string& path, std::string* error) {
    return LoadSoundData(path, "SEsource", "SEname", &SEData::SEsource, error);
}

void SEPlayer::PlaySE(const std::string& keyname) {
    engine::GameObject* object = audioObject.get();
    const long long frame = engine::World::hasCurrent() ? engine::World::current().time.frameCount : 0;
    requests.push_back({keyname, frame});
    if (!object) return;
    if (!SE_Data || !SE_Data->SEList.count(keyname)) {
        engine::Log::Write("KeyNotFoundException: no sound effect named \"" + keyname + "\"");
        return;
    }
    auto* channel = object->AddComponent<engine::AudioSource>();
    channel->SetClip(SE_Data->SEList[keyname]);
    channel->SetVolume(SE_Data->SEVolumeList[keyname] * engine::Prefs().GetFloat("SEVolume", 1.0f));
    channel->loop = false;
    channel->Play();
}

void SEPlayer::ResetState() {
    audioObject.reset();
    SE_Data.reset();
    requests.clear();
}

}  // namespace swapshot
