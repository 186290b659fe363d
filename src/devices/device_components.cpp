// The components of this folder, as templates and scenes name them.
#include "devices/device_components.h"

#include "devices/block.h"
#include "devices/rock.h"
#include "devices/wall.h"

namespace swapshot {

void RegisterDeviceComponents() {
    Block::Register();
    Wall::Register();
    Rock::Register();
}

}  // namespace swapshot
