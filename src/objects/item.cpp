/*
 * Finds the player by tag during Init, so derived objects can use objPlayer and cmpPlayer;
 * cmpPlayer is null when the scene has no player.
 */
#include "objects/item.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"

namespace swapshot {

void Item::Register() { engine::Registry::Get().Register<Item>(kTypeName).Base<StageObject>(); }

void Item::Init() {
    StageObject::Init();
    objPlayer = world().FindWithTag(tags::kPlayer);
    cmpPlayer = objPlayer ? objPlayer->GetComponent<Player>() : nullptr;
}

void Item::Die() { world().Destroy(&gameObject()); }

}  // namespace swapshot
