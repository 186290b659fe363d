/*
 * Runs the screen after a cleared stage: it shows the record and perhaps a "Next" button, then
 * leaves by whichever comes first, the timed sequence or the player's input. Both routes end in
 * Leave, which lets one scene change through and turns later ones away. A stage with an OwnStage
 * takes its par, its next step and its way back from there; other stages use the catalogue and the
 * saved progress.
 */
#include "play/clear_controller.h"

#include "engine/animator.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/clear_record.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

void ClearController::Register() {
    engine::Registry::Get()
        .Register<ClearController>(kTypeName)
        .Field("ScreenPanel", &ClearController::ScreenPanel)
        .Field("WaitTime", &ClearController::WaitTime);
}

int ClearController::NextStage() {
    const StageCodeData* data = LoadStageCodeData();
    if (!data || DataManager::GetPlayStageData() <= 0) return 0;
    const std::optional<int> next = data->Successor(DataManager::GetPlayStageData());
    // The successor must exist, be no higher than the saved progress and have a stage code. If
    // stage 7 follows stage 6, it is offered at progress 7 but not at progress 6. The result 0
    // means there is none.
    if (!next || *next > DataManager::LoadProgress() || !data->StageCode(*next)) return 0;
    return *next;
}

std::string ClearController::BackScene() {
    const OwnStage* own = DataManager::GetPlayOwnStage();
    return own ? own->backScene : "Title";
}

void ClearController::Start() {
    // Taken from the unscaled clock, as in Update, so that a changed time scale does not stretch
    // the tap delay.
    shownAt_ = world().time.unscaledTime;
    const OwnStage* own = DataManager::GetPlayOwnStage();
    // The attempt just cleared: its stars, shots and time (nothing for a stage code played without records).
    if (const StageClear& clear = StageRecord::LastClear(); DataManager::GetPlayStageData() > 0 || own) {
        engine::GameObject* record = world().CreateObject("ClearRecord", &gameObject());
        record->SetPosition({0, -3.5f, 0});
        ClearRecord* shown = record->AddComponent<ClearRecord>();
        shown->stars = clear.stars;
        shown->hinted = clear.hinted;
        shown->shots = clear.shots;
        shown->seconds = clear.seconds;
        if (own)
            shown->par = StageRecord::StoredPar(own->recordName).value_or(0);
        else if (const StageCodeData* data = LoadStageCodeData())
            shown->par = data->Par(DataManager::GetPlayStageData()).value_or(0);
    }
    // For an own stage the button depends only on playNext being set; whether a stage can really
    // be played shows when it is called.
    if (own ? static_cast<bool>(own->playNext) : NextStage() > 0) {
        engine::GameObject* button = world().CreateObject("NextButton", &gameObject());
        next_ = button->AddComponent<engine::UIButton>();
        next_->label = Tr("next");
        next_->rect = {0.4f, 0.8f, 0.2f, 0.1f};
        next_->textSize = 0.05f;
    }
    StartSequence(ClearSequence());
    SEPlayer::PlaySE("clear");
}

void ClearController::Leave(const std::string& scene) {
    // The first caller wins: a tap just before the sequence ends, or a load already pending, must
    // not ask for a second scene. leaving_ is not reset afterwards.
    if (leaving_ || world().sceneLoadPending()) return;
    leaving_ = true;
    world().LoadScene(scene);
}

void ClearController::Update(float) {
    if (leaving_) return;
    if (engine::UIButton* button = next_.get(); button && button->clicked()) {
        // Leave runs only once the next stage has been made current. If that fails, control falls
        // through to the tap check and the screen stays usable.
        if (const OwnStage* own = DataManager::GetPlayOwnStage()) {
            // A copy: the call makes another stage current, which ends this one's.
            if (const std::function<bool()> playNext = own->playNext; playNext && playNext()) {
                Leave("DecodeStage");
                return;
            }
        } else if (const int next = NextStage(); next > 0 && DataManager::SetPlayStageData(next)) {
            Leave("DecodeStage");
            return;
        }
    }
    const engine::Input& input = world().input;
    if (input.pointerReleased && !input.pointerOverUI && world().time.unscaledTime - shownAt_ >= kTapDelay)
        Leave(BackScene());
}

// With two sequences running, the one that finishes first leaves and the other's call to Leave is
// ignored.
void ClearController::LoadMenuScene() { StartSequence(ClearSequence()); }

engine::Sequence ClearController::ClearSequence() {
    co_await engine::Wait(WaitTime);
    if (engine::GameObject* panel = ScreenPanel.get())
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool("FadeIn", true);
    // Gives the fade time to play before the scene changes. With WaitTime at 3, the two waits add
    // up to 5 seconds.
    co_await engine::Wait(2);
    Leave(BackScene());
}

}  // namespace swapshot
