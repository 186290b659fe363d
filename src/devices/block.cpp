#include "devices/block.h"

#include "engine/registry.h"

namespace swapshot {

void Block::Register() { engine::Registry::Get().Register<Block>(kTypeName).Base<StageObject>(); }

}  // namespace swapshot
