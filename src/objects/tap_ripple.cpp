/*
 * Answers a pointer press outside the UI by creating one ripple at the pressed world point. Update
 * reacts to the press itself, not to holding, so one press gives one ripple.
 */
#include "objects/tap_ripple.h"

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace swapshot {

void TapRipple::Register() {
    engine::Registry::Get().Register<TapRipple>(kTypeName).Field("preRipple", &TapRipple::preRipple);
}

void TapRipple::Update(float) {
    const engine::Input& input = world().input;
    if (!input.pointerPressed || input.pointerOverUI || preRipple.empty()) return;
    engine::Camera* camera = world().mainCamera();
    const engine::ObjectTemplate* ripple = engine::Resources::Template(preRipple.name);
    if (!camera || !ripple) return;
    const engine::Vec3 at = camera->ScreenToWorldPoint(input.pointer, 10);
    // The ripple is put on the z = 0 plane whatever depth the conversion returned.
    engine::Instantiate(*ripple, {at.x, at.y, 0}, 0, nullptr);
}

}  // namespace swapshot
