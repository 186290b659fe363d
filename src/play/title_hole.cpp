/*
 * Reacts only to the player entering, and leaves through the Main component of the object tagged
 * as game controller; without one, a requested reset still happens but no menu is loaded.
 */
#include "play/title_hole.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/tags.h"
#include "play/main.h"
#include "stagecode/data_manager.h"

namespace swapshot {

void TitleHole::Register() {
    engine::Registry::Get().Register<TitleHole>(kTypeName).Base<Item>().Field("ResetData", &TitleHole::ResetData);
}

void TitleHole::OnTriggerEnter(engine::Collider2D& other) {
    if (other.gameObject().tag != tags::kPlayer) return;
    // Done before LoadMenu, so whatever reads the progress from then on finds it reset.
    if (ResetData) DataManager::SaveProgressZero();
    if (engine::GameObject* controller = world().FindWithTag(tags::kGameController))
        if (auto* main = controller->GetComponent<Main>()) main->LoadMenu();
}

}  // namespace swapshot
