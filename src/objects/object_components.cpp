// The components of this folder, as templates and scenes name them.
#include "objects/object_components.h"

#include "objects/fire_block_mark.h"
#include "objects/freeze_tint.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/prediction_line.h"
#include "objects/shift_bullet.h"
#include "objects/so_manager.h"
#include "objects/stage_object.h"
#include "objects/tap_ripple.h"
#include "objects/target_status.h"
#include "objects/targeting_mouse.h"
#include "objects/touch_panel.h"

namespace swapshot {

// StageObject goes first because Item and Player name it as their base when they register. Keep a
// base ahead of its subclasses when adding a line here, and call this before registering classes
// elsewhere that derive from these.
void RegisterObjectComponents() {
    StageObject::Register();
    Item::Register();
    Player::Register();
    ShiftBullet::Register();
    TargetStatus::Register();
    TargetingMouse::Register();
    SOManager::Register();
    TouchPanel::Register();
    TapRipple::Register();
    FreezeTint::Register();
    PredictionLine::Register();
    FireBlockMark::Register();
}

}  // namespace swapshot
