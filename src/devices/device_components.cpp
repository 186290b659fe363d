// The components of this folder, as templates and scenes name them.
#include "devices/device_components.h"

#include "devices/barrier.h"
#include "devices/black_hole.h"
#include "devices/block.h"
#include "devices/dimention_crack.h"
#include "devices/reflection_wall.h"
#include "devices/rock.h"
#include "devices/switch_button_energy_ball.h"
#include "devices/switch_wall.h"
#include "devices/switch_wall_button.h"
#include "devices/switch_wall_collide_energy.h"
#include "devices/teleport_wall.h"
#include "devices/teleport_wall_pair.h"
#include "devices/transform_move.h"
#include "devices/wall.h"

namespace swapshot {

// A type becomes known to the engine's registry through its own Register, so a new device needs a
// line here. Block stands ahead of ReflectionWall and SwitchWall, which name it as their base.
// Item, the base of Rock and Barrier among others, is not in this list.
void RegisterDeviceComponents() {
    Block::Register();
    Wall::Register();
    Rock::Register();
    TransformMove::Register();
    ReflectionWall::Register();
    TeleportWall::Register();
    TeleportWallPair::Register();
    Barrier::Register();
    BlackHole::Register();
    SwitchWall::Register();
    SwitchWallButton::Register();
    SwitchWallCollideEnergy::Register();
    SwitchButtonEnergyBall::Register();
    DimentionCrack::Register();
}

}  // namespace swapshot
