/*
 * Starts the timed scene load only when ExitEntry returns true, so later entries do not start a
 * second one.
 */
#include "play/load_title_hole.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void LoadTitleHole::Register() { engine::Registry::Get().Register<LoadTitleHole>(kTypeName).Base<Item>(); }

void LoadTitleHole::Init() { FindScreenPanel(); }

void LoadTitleHole::OnTriggerEnter(engine::Collider2D& other) {
    if (ExitEntry(other)) StartSequence(MoveScene());
}

engine::Sequence LoadTitleHole::MoveScene() {
    // The fade has already begun when this wait starts.
    co_await engine::Wait(MoveSceneDelay);
    world().LoadScene(LoadSceneName);
}

}  // namespace swapshot
