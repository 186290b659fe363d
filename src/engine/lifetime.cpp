/*
 * Sums step times until the world destroys the object.
 */
#include "engine/lifetime.h"

#include "engine/world.h"

namespace engine {

void Lifetime::Update(float dt) {
    age_ += unscaled ? world().time.unscaledDeltaTime : dt;
    // Zero seconds means the first Update destroys it.
    if (age_ >= seconds) world().Destroy(&gameObject());
}

}  // namespace engine
