/*
 * Hands both events to HoleBase and ignores ExitEntry's result, so the hole itself loads no scene.
 */
#include "play/load_menu_hole.h"

#include "engine/registry.h"

namespace swapshot {

void LoadMenuHole::Register() { engine::Registry::Get().Register<LoadMenuHole>(kTypeName).Base<Item>(); }

void LoadMenuHole::Init() { FindScreenPanel(); }

void LoadMenuHole::OnTriggerEnter(engine::Collider2D& other) { ExitEntry(other); }

}  // namespace swapshot
