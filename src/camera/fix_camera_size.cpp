/*
 * Fits the camera's viewport to x_aspect by y_aspect. Apply records the screen size it worked
 * from, and Update calls it again only when that size differs, so a change to the aspect fields
 * alone waits for the next resize.
 */
#include "camera/fix_camera_size.h"

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void FixCameraSize::Register() {
    engine::Registry::Get()
        .Register<FixCameraSize>(kTypeName)
        .Field("x_aspect", &FixCameraSize::x_aspect)
        .Field("y_aspect", &FixCameraSize::y_aspect);
}

engine::Rect FixCameraSize::calcRect(int screenWidth, int screenHeight, float width, float height) {
    const float s = (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / (width / height);
    // A 1000 × 1000 screen at 16:9 gives s = 0.5625: full width, height 0.5625 and y 0.21875,
    // which centres the picture.
    if (s < 1) return {0, (1 - s) * 0.5f, 1, s};
    return {(1 - 1 / s) * 0.5f, 0, 1 / s, 1};
}

void FixCameraSize::Apply() {
    appliedWidth_ = world().screenWidth;
    appliedHeight_ = world().screenHeight;
    if (appliedWidth_ <= 0 || appliedHeight_ <= 0) return;
    if (auto* camera = gameObject().GetComponent<engine::Camera>())
        camera->rect = calcRect(appliedWidth_, appliedHeight_, x_aspect, y_aspect);
}

void FixCameraSize::Awake() { Apply(); }

void FixCameraSize::Update(float) {
    if (world().screenWidth != appliedWidth_ || world().screenHeight != appliedHeight_) Apply();
}

}  // namespace swapshot
