#include "objects/player.h"

namespace swapshot {

void Player::Init() {
    StageObject::Init();
    HP = 1;
}

}  // namespace swapshot
