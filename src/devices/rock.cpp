#include "devices/rock.h"

#include "engine/physics.h"

namespace swapshot {

void Rock::Init() {
    Item::Init();
    sotype = SOType::Rock;
    if (auto* body = gameObject().GetComponent<engine::Rigidbody2D>()) body->SetAngularVelocity(kStartSpin);
}

}  // namespace swapshot
