/*
 * Start sets the truck's direction and speed and applies them as one force of (100, 0); without a
 * body there is no push.
 */
#include "enemies/truck.h"

#include "engine/physics.h"
#include "engine/registry.h"

namespace swapshot {

void Truck::Register() { engine::Registry::Get().Register<Truck>(kTypeName).Base<Item>(); }

void Truck::Start() {
    rgdTruck = gameObject().GetComponent<engine::Rigidbody2D>();
    Direction = 1;
    SPEED = 100;
    if (engine::Rigidbody2D* body = rgdTruck.get())
        body->AddForce(engine::Vec2{1, 0} * static_cast<float>(SPEED * Direction));
}

}  // namespace swapshot
