/*
 * Registers a marker component under its type name, without fields.
 */
#include "objects/targeting_mouse.h"

#include "engine/registry.h"

namespace swapshot {

void TargetingMouse::Register() { engine::Registry::Get().Register<TargetingMouse>(kTypeName); }

}  // namespace swapshot
