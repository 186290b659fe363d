/*
 * Starts the menu music and keeps a reference to the player, at whose position LoadTitle later
 * creates the hole that leads to the title.
 */
#include "menus/menu_controller.h"

#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/tags.h"
#include "sound/bgm_player.h"

namespace swapshot {

void MenuController::Register() {
    engine::Registry::Get().Register<MenuController>(kTypeName).Field("preLoadTitleHole",
                                                                      &MenuController::preLoadTitleHole);
}

void MenuController::Start() {
    objPlayer = world().FindWithTag(tags::kPlayer);
    BGMPlayer::FadeinBGM("menu", 0.008f);
}

void MenuController::LoadTitle() {
    // Without a template name, a template found under it or a player object, nothing is created
    // and this world goes on.
    if (preLoadTitleHole.empty()) return;
    const engine::ObjectTemplate* hole = engine::Resources::Template(preLoadTitleHole.name);
    engine::GameObject* player = objPlayer.get();
    if (hole && player) engine::Instantiate(*hole, player->position(), 0, nullptr);
}

}  // namespace swapshot
