/*
 * Ends a stage when the player enters the hole: the first entry locks the hole, records the clear,
 * saves the progress and starts a slowed wait before the next scene. A trial object in the world
 * diverts all this, so that the clear is only counted and announced. The stage being played
 * decides where the clear is recorded, under an own stage's record name or under its catalogue
 * number.
 */
#include "play/clear_hole.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"
#include "play/language.h"
#include "play/main.h"
#include "play/stage_record.h"
#include "sound/bgm_player.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/trial_code.h"

namespace swapshot {

void ClearHole::Register() {
    engine::Registry::Get().Register<ClearHole>(kTypeName).Base<Item>().Field("LoadSceneName",
                                                                              &ClearHole::LoadSceneName);
}

void ClearHole::Init() {
    Item::Init();
    // Reads GC, so the base initialisation goes first. Without a controller or its Main,
    // ScreenPanel is left as it was.
    if (engine::GameObject* controller = GC.get())
        if (auto* main = controller->GetComponent<Main>()) ScreenPanel = main->ScreenPanel;
}

void ClearHole::OnTriggerEnter(engine::Collider2D& other) {
    engine::GameObject* entering = EnteringObject(other);
    if (engine::GameObject* trial = world().FindWithTag(tags::kTrial)) {
        // Trial play from the editor: the stage goes on; the author only learns it can be cleared.
        if (entering->tag == tags::kPlayer) {
            if (auto* player = entering->GetComponent<Player>()) player->isInvulnerable = true;
            engine::Log::Write("Clear!!!!!!!!!");
            if (auto* code = trial->GetComponent<TrialCode>()) {
                // hasEnter stays unset in trial play, so each further entry by the player counts
                // again.
                ++code->clears;
                code->clearSign = Tr("trialCleared");
            }
        }
        return;
    }
    if (entering->tag != tags::kPlayer || hasEnter) return;
    Spin(*entering);
    // The hole can still be touched while MoveScene waits; this mark keeps a second contact from
    // recording the clear twice.
    hasEnter = true;
    if (auto* player = entering->GetComponent<Player>()) player->isInvulnerable = true;
    // Read before SaveProgress below, so the test sees the progress as it stood on entry. Both
    // numbers must be the final stage's for the ending to follow.
    if (DataManager::GetPlayStageData() == kFinalStageID && DataManager::LoadProgress() == kFinalStageID)
        LoadSceneName = "Message";
    SetFadeIn();
    // A stage that is neither an own stage nor numbered above 0 leaves no record.
    if (const OwnStage* own = DataManager::GetPlayOwnStage())
        StageRecord::RecordClear(own->recordName, StageRecord::StoredPar(own->recordName), world().time.time);
    else if (DataManager::GetPlayStagecodeText() && DataManager::GetPlayStageData() > 0)
        StageRecord::RecordClear(DataManager::GetPlayStageData(), world().time.time);
    DataManager::SaveProgress();
    BGMPlayer::FadeoutBGM(0.009f);
    StartSequence(MoveScene());
}

engine::Sequence ClearHole::MoveScene() {
    world().time.timeScale = 0.5f;
    co_await engine::Wait(MoveSceneDelay);
    // Normal speed returns before the load, so the slow motion ends with this scene.
    world().time.timeScale = 1;
    world().LoadScene(LoadSceneName);
}

}  // namespace swapshot
