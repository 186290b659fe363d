/*
 * Registers the cat under its type name with Enemy as base.
 */
#include "enemies/cat.h"

#include "engine/registry.h"

namespace swapshot {

void Cat::Register() { engine::Registry::Get().Register<Cat>(kTypeName).Base<Enemy>(); }

}  // namespace swapshot
