/*
 * Finds the tagged player once during Init and keeps references for subclasses; both stay null
 * when there is no player, so check before use.
 */
#include "objects/item.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "objects/player.h"

namespace swapshot {

void Item::Register() { engine::Registry::Get().Register<Item>(kTypeName).Base(StageObject::kTypeName); }

void Item::Init() {
    StageObject::Init();
    objPlayer = world().FindWithTag("Player");
    cmpPlayer = objPlayer ? objPlayer->GetComponent<Player>() : nullptr;
}

void Item::Die() { world().Destroy(&gameObject()); }

}  // namespace swapshot
