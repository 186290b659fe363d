/*
 * While the right button is held, each frame's pointer motion in pixels is turned into the
 * object's own rotated axes and subtracted from its position, so the view follows the hand.
 */
#include "tools/edit_move_camera.h"

#include <cmath>

#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void EditMoveCamera::Register() { engine::Registry::Get().Register<EditMoveCamera>(EditMoveCamera::kTypeName); }

void EditMoveCamera::Update(float dt) {
    const engine::Input& input = world().input;
    if (input.rightPressed) preMousePos = input.pointer;
    const engine::Vec2 d = input.pointer - preMousePos;
    if (d.Length() < 0.00001f) return;
    if (input.rightHeld) {
        // Screen pixels grow downwards; the world's y grows upwards.
        engine::GameObject& self = gameObject();
        const float r = self.rotation() * 3.14159265f / 180.0f;
        const engine::Vec2 right{std::cos(r), std::sin(r)}, up{-std::sin(r), std::cos(r)};
        // With dt 0.016 the factor is 0.024, so a drag of 10 pixels to the right moves an
        // unrotated object 0.24 units left.
        const float k = dt * moveSpeed;
        const engine::Vec3 p = self.position();
        self.SetPosition({p.x - (right.x * d.x - up.x * d.y) * k, p.y - (right.y * d.x - up.y * d.y) * k, p.z});
    }
    preMousePos = input.pointer;
}

}  // namespace swapshot
