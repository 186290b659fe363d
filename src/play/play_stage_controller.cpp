#include "play/play_stage_controller.h"

#include "camera/move_camera.h"
#include "devices/wall_outline.h"
#include "engine/animator.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"
#include "play/tutorial.h"
#include "sound/bgm_player.h"
#include "stagecode/data_manager.h"

namespace swapshot {

void PlayStageController::Register() {
    engine::Registry::Get().Register<PlayStageController>(kTypeName).Field("tutorialHighlight",
                                                                           &PlayStageController::tutorialHighlight);
}

void PlayStageController::Start() {
    // Before the first physics step: straight runs of wall tiles become one flat surface each.
    MergeWallTiles(world());
    BGMPlayer::FadeinBGM("game", 0.008f);
    if (engine::GameObject* camera = world().FindWithTag(tags::kMainCamera)) {
        MC = camera->GetComponent<MoveCamera>();
        if (MoveCamera* mover = MC.get()) mover->SetState(CameraState::LookClearHole);
    }
    // Nothing cleared yet, on the first stage: a highlight shows where to shoot. Its moves are drawn for that
    // stage's layout, so another stage played first (--stage) gets none rather than a ring over empty space.
    if (DataManager::LoadProgress() != 11 || DataManager::GetPlayStageData() != 11) return;
    auto* tutorial = gameObject().AddComponent<Tutorial>();
    if (engine::GameObject* items = world().Find("Items"))
        for (auto& child : items->children())
            if (child->activeSelf()) tutorial->TouchList.emplace_back(child.get());
    engine::GameObject* player = world().FindWithTag(tags::kPlayer);
    tutorial->playerComp = player ? player->GetComponent<Player>() : nullptr;
    tutorial->cameraComp = MC;
    tutorial->highlightTemplate = tutorialHighlight;
}

}  // namespace swapshot
