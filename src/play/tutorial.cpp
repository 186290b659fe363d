/*
 * Steps a single highlight object through TouchList. The flag shifting is a latch: a camera look
 * at the clear hole or a shift with the expected target sets it, and the first Update after that
 * look or shift has ended consumes it and refreshes the highlight. currentNum is the index of the
 * next expected target, and also the step number handed to the animator.
 */
#include "play/tutorial.h"

#include "camera/move_camera.h"
#include "engine/animator.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"
#include "stagecode/data_manager.h"

namespace swapshot {

void Tutorial::Register() {
    engine::Registry::Get()
        .Register<Tutorial>(kTypeName)
        .Field("TouchList", &Tutorial::TouchList)
        .Field("highlightTemplate", &Tutorial::highlightTemplate)
        .Field("cameraComp", &Tutorial::cameraComp);
}

void Tutorial::Start() {
    // Setting the latch here brings up the first highlight without waiting for a camera look.
    if (world().activeSceneName() == "Menu" && DataManager::LoadProgress() == 11) shifting = true;
    engine::GameObject* player = world().FindWithTag(tags::kPlayer);
    playerComp = player ? player->GetComponent<Player>() : nullptr;
}

void Tutorial::Update(float) {
    if (MoveCamera* camera = cameraComp.get(); camera && camera->GetStats() == CameraState::LookClearHole) {
        shifting = true;
        return;
    }
    Player* player = playerComp.get();
    const int count = static_cast<int>(TouchList.size());
    if (player && player->isShifting) {
        // Update sees the same shift on many frames; the latch lets it advance the list by one
        // entry at most, even if the next entry is the same object.
        if (shifting || currentNum >= count) return;
        if (player->GetTarget() && player->GetTarget() == TouchList[static_cast<size_t>(currentNum)].get()) {
            shifting = true;
            ++currentNum;
        }
        return;
    }
    if (!shifting) return;
    shifting = false;
    // With two entries the highlight gets MoveCount 0, then 1; after the second shift it is left
    // as it was.
    if (currentNum >= count) return;
    // The highlight is created at step 0 only, at the player's position or the origin without a
    // player; later steps reuse it through currentObject.
    if (currentNum == 0) {
        const engine::ObjectTemplate* tmpl =
            highlightTemplate.empty() ? nullptr : engine::Resources::Template(highlightTemplate.name);
        const engine::Vec3 at = player ? player->gameObject().position() : engine::Vec3{};
        currentObject = tmpl ? engine::Instantiate(*tmpl, at, 0, nullptr) : nullptr;
    }
    engine::GameObject* highlight = currentObject.get();
    if (!highlight) return;
    if (auto* anim = highlight->GetComponent<engine::Animator>()) {
        anim->SetInteger("MoveCount", currentNum);
        // On the menu, -1 replaces the step number just set.
        if (world().activeSceneName() == "Menu") anim->SetInteger("MoveCount", -1);
    }
}

}  // namespace swapshot
