/*
 * Sums frame time per component and destroys the owning object at the limit.
 */
#include "engine/lifetime.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

// Time is added before the test, so zero `seconds` triggers on the first call.
void Lifetime::Update(float dt) {
    age_ += unscaled ? world().time.unscaledDeltaTime : dt;
    if (age_ >= seconds) world().Destroy(&gameObject());
}

// age_ is not registered, so templates cannot preset it.
void Lifetime::Register() {
    Registry::Get()
        .Register<Lifetime>(kTypeName)
        .Field("seconds", &Lifetime::seconds)
        .Field("unscaled", &Lifetime::unscaled);
}

}  // namespace engine
