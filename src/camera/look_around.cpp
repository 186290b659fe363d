/*
 * Pans by adding a step to wherever the object stands and sums those steps in offset_. The return
 * takes away that sum and no more, so movement from other code is kept.
 */
#include "camera/look_around.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void LookAround::Register() { engine::Registry::Get().Register<LookAround>(kTypeName); }

void LookAround::LateUpdate(float) {
    const engine::Input& input = world().input;
    auto* camera = gameObject().GetComponent<engine::Camera>();
    if (!camera) return;
    engine::Vec2 step;
    if (input.rightHeld) {
        // Dragging moves the world with the pointer: the view goes the other way.
        const float ppu = std::max(camera->PixelsPerUnit(), 1e-3f);
        step = {-input.rightDelta.x / ppu, input.rightDelta.y / ppu};
    } else {
        // Capped at 1 so a slow frame cannot overshoot: 0.2 s × 8 = 1.6 becomes 1, and the whole
        // offset goes at once.
        const float k = std::min(1.0f, world().time.unscaledDeltaTime * kReturnRate);
        step = {-offset_.x * k, -offset_.y * k};
        // A fraction of the rest never reaches zero, so the last bit goes in one step.
        if (std::fabs(offset_.x + step.x) < 1e-3f && std::fabs(offset_.y + step.y) < 1e-3f)
            step = {-offset_.x, -offset_.y};
    }
    if (step.x == 0 && step.y == 0) return;
    offset_ = {offset_.x + step.x, offset_.y + step.y};
    const engine::Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x + step.x, p.y + step.y, p.z});
}

}  // namespace swapshot
