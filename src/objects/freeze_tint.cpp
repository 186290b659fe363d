/*
 * Moves the shape's alpha a little each frame, up to `strength` at time scale 0 and back to 0
 * otherwise. It does nothing without a ShapeRenderer.
 */
#include "objects/freeze_tint.h"

#include <algorithm>

#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"

namespace swapshot {

void FreezeTint::Register() {
    engine::Registry::Get()
        .Register<FreezeTint>(kTypeName)
        .Field("strength", &FreezeTint::strength)
        .Field("speed", &FreezeTint::speed);
}

void FreezeTint::Update(float) {
    auto* shape = gameObject().GetComponent<engine::ShapeRenderer>();
    if (!shape) return;
    const float target = world().time.timeScale == 0 ? strength : 0.0f;
    const float step = speed * world().time.unscaledDeltaTime;
    float& a = shape->color.a;
    // Min and max stop the step at the target; with the defaults a full fade takes about 0.12
    // seconds.
    a = a < target ? std::min(target, a + step) : std::max(target, a - step);
}

}  // namespace swapshot
