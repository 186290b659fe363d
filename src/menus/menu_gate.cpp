/*
 * Answers the player's entry by fading out the music, making the gate's set the current one and
 * loading the "Menu" scene a second later.
 */
#include "menus/menu_gate.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "menus/stage_hole_manager.h"
#include "sound/bgm_player.h"

namespace swapshot {

void MenuGate::Register() {
    engine::Registry::Get().Register<MenuGate>(kTypeName).Base<Item>().Field("StageSet", &MenuGate::StageSet);
}

void MenuGate::Init() { FindScreenPanel(); }

void MenuGate::OnTriggerEnter(engine::Collider2D& other) {
    if (!FirstPlayerEntry(other)) return;
    BGMPlayer::FadeoutBGM(0.01f);
    // Stored before the load, so the set is already chosen when the new scene starts.
    StageHoleManager::SetCurrentStageSetNum(StageSet);
    StartSequence(MoveScene());
}

engine::Sequence MenuGate::MoveScene() {
    co_await engine::Wait(1);
    world().LoadScene("Menu");
}

}  // namespace swapshot
