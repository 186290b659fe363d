/*
 * Gives its object a single angular velocity during Init; an object without a Rigidbody2D is still
 * set up as a rock.
 */
#include "devices/rock.h"

#include "engine/physics.h"
#include "engine/registry.h"

namespace swapshot {

void Rock::Register() { engine::Registry::Get().Register<Rock>(kTypeName).Base<Item>().Copyable(); }

void Rock::Init() {
    Item::Init();
    sotype = SOType::Rock;
    if (auto* body = gameObject().GetComponent<engine::Rigidbody2D>()) body->SetAngularVelocity(kStartSpin);
}

}  // namespace swapshot
