/*
 * Turns a pointer release outside the UI into a shot by the player, whose component is looked up
 * once at the start and then kept by reference.
 */
#include "objects/touch_panel.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"

namespace swapshot {

void TouchPanel::Register() { engine::Registry::Get().Register<TouchPanel>(kTypeName); }

void TouchPanel::Start() {
    player_ = world().FindWithTag(tags::kPlayer);
    cmpPlayer_ = player_ ? player_->GetComponent<Player>() : nullptr;
}

void TouchPanel::Update(float) {
    const engine::Input& input = world().input;
    if (!input.pointerReleased || input.pointerOverUI) return;
    // With no player found at the start, a release does nothing.
    if (Player* player = cmpPlayer_.get()) player->Fire();
}

}  // namespace swapshot
