// The enemies folder's list: each class registers itself beside its code; bases come before the kinds.
#include "enemies/enemy_components.h"

#include "enemies/bullet.h"
#include "enemies/cat.h"
#include "enemies/dog.h"
#include "enemies/enemy.h"
#include "enemies/homing_bullet.h"
#include "enemies/obasan.h"
#include "enemies/ojisan.h"
#include "enemies/ojisan_bullet.h"
#include "enemies/oni.h"
#include "enemies/pig.h"
#include "enemies/pig_lazer.h"
#include "enemies/truck.h"

namespace swapshot {

void RegisterEnemyComponents() {
    Enemy::Register();
    Cat::Register();
    Dog::Register();
    Pig::Register();
    PigLazer::Register();
    Truck::Register();
    Oni::Register();
    Ojisan::Register();
    Obasan::Register();
    Bullet::Register();
    OjisanBullet::Register();
    HomingBullet::Register();
}

}  // namespace swapshot
