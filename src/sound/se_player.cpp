/*
 * Plays each named effect on an audio source added to a shared sound object. SESourceScript
 * supplies that object and the table, and later removes the sources that have gone quiet. Requests
 * are also logged by frame, whether or not they could be heard.
 */
#include "sound/se_player.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "sound/sound_table.h"

namespace swapshot {

namespace {
// The sound effects' state for the whole run.
struct EffectsState {
    engine::Ref<engine::GameObject> audioObject;
    std::shared_ptr<SEData> SE_Data;
    // Grows with each PlaySE call and is not trimmed here.
    std::vector<SEPlayer::Request> requests;
};
EffectsState& Effects() { return engine::RunState<EffectsState>(); }
}  // namespace

void SEData::Rebuild() { IndexFirstOfEachName(SEsource, &SE::SEname, SEList, SEVolumeList); }

std::shared_ptr<SEData> LoadSEData(const std::string& path, std::string* error) {
    return LoadSoundData(path, "SEsource", "SEname", &SEData::SEsource, error);
}

void SEPlayer::PlaySE(const std::string& keyname) {
    engine::GameObject* object = Effects().audioObject.get();
    const long long frame = engine::World::hasCurrent() ? engine::World::current().time.frameCount : 0;
    // Recorded before the checks below, so requests with no sound object or an unknown name are
    // listed too. Without a current world the frame is 0.
    Effects().requests.push_back({keyname, frame});
    if (!object) return;
    if (!Effects().SE_Data || !Effects().SE_Data->SEList.count(keyname)) {
        engine::Log::Write("KeyNotFoundException: no sound effect named \"" + keyname + "\"");
        return;
    }
    auto* channel = object->AddComponent<engine::AudioSource>();
    channel->SetClip(Effects().SE_Data->SEList[keyname]);
    // A table volume of 0.5 with a preference of 0.4 plays at 0.2.
    channel->SetVolume(Effects().SE_Data->SEVolumeList[keyname] * engine::Prefs().GetFloat("SEVolume", 1.0f));
    // A looping source would keep playing, and SESourceScript removes only those that have
    // stopped.
    channel->loop = false;
    channel->Play();
}

void SEPlayer::SetAudioObject(engine::GameObject* object) { Effects().audioObject = object; }
engine::GameObject* SEPlayer::GetAudioObject() { return Effects().audioObject.get(); }
void SEPlayer::SetSEData(std::shared_ptr<SEData> data) { Effects().SE_Data = std::move(data); }
const SEData* SEPlayer::GetSEData() { return Effects().SE_Data.get(); }
const std::vector<SEPlayer::Request>& SEPlayer::Requests() { return Effects().requests; }

}  // namespace swapshot
