/*
 * Polls the world every frame for two effects: a press outside the UI spawns a ripple, and a
 * stopped time scale fades a tint in.
 */
#include "objects/feedback.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace swapshot {

void TapRipple::Update(float) {
    const engine::Input& input = world().input;
    if (!input.pointerPressed || input.pointerOverUI || preRipple.empty()) return;
    engine::Camera* camera = world().mainCamera();
    const engine::ObjectTemplate* ripple = engine::Resources::Template(preRipple.name);
    if (!camera || !ripple) return;
    // The ripple is put at z 0 whatever depth the camera conversion returns.
    const engine::Vec3 at = camera->ScreenToWorldPoint(input.pointer, 10);
    engine::Instantiate(*ripple, {at.x, at.y, 0}, 0, nullptr);
}

void FreezeTint::Update(float) {
    auto* shape = gameObject().GetComponent<engine::ShapeRenderer>();
    if (!shape) return;
    const float target = world().time.timeScale == 0 ? strength : 0.0f;
    // Unscaled time is needed, since scaled time stands still just when the tint must rise.
    const float step = speed * world().time.unscaledDeltaTime;
    float& a = shape->color.a;
    a = a < target ? std::min(target, a + step) : std::max(target, a - step);
}

}  // namespace swapshot
