/*
 * Opens an attempt and closes a cleared one. At a stage's start the music fades in, the camera is
 * sent to look at the clear hole and, on fresh progress, a Tutorial is added and wired by hand.
 * The clear scene plays its sound and runs a timed sequence that ends by loading the title.
 */
#include "play/stage_controllers.h"

#include "camera/move_camera.h"
#include "engine/animator.h"
#include "engine/world.h"
#include "menus/tutorial.h"
#include "objects/player.h"
#include "play/data_manager.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"

namespace swapshot {

void PlayStageController::Start() {
    BGMPlayer::FadeinBGM("game", 0.008f);
    if (engine::GameObject* camera = world().FindWithTag("MainCamera")) {
        MC = camera->GetComponent<MoveCamera>();
        if (MoveCamera* mover = MC.get()) mover->SetState(CameraState::LookClearHole);
    }
    if (DataManager::LoadProgress() != 11) return;
    // Nothing cleared yet: a highlight shows where to shoot.
    auto* tutorial = gameObject().AddComponent<Tutorial>();
    // Child order matters: Tutorial walks this list by index, so active children must sit in the
    // order they are to be shot.
    if (engine::GameObject* items = world().Find("Items"))
        for (auto& child : items->children())
            if (child->activeSelf()) tutorial->TouchList.emplace_back(child.get());
    engine::GameObject* player = world().FindWithTag("Player");
    tutorial->playerComp = player ? player->GetComponent<Player>() : nullptr;
    tutorial->cameraComp = MC;
    tutorial->highlightTemplate = tutorialHighlight;
}

void ClearController::Start() {
    StartSequence(ClearSequence());
    SEPlayer::PlaySE("clear");
}

void ClearController::LoadMenuScene() { StartSequence(ClearSequence()); }

engine::Sequence ClearController::ClearSequence() {
    co_await engine::Wait(WaitTime);
    if (engine::GameObject* panel = ScreenPanel.get())
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool("FadeIn", true);
    // Gives the fade time to show; with the default WaitTime the title loads after 3 + 2 = 5
    // seconds.
    co_await engine::Wait(2);
    world().LoadScene("Title");
}

}  // namespace swapshot
