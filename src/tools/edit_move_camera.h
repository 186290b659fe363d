#pragma once
// Drags the editing view with the right mouse button.
#include "engine/object.h"

namespace swapshot {

class EditMoveCamera : public engine::Component {
public:
    /// Drag factor.
    const float moveSpeed = 1.5f;
    /// Pointer position of the previous frame, screen pixels.
    engine::Vec2 preMousePos;

    static constexpr const char* kTypeName = "EditMoveCamera";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Moves this object by −(pointer motion) × frame time × moveSpeed while the right button is held.
    void Update(float dt) override;
};

}  // namespace swapshot
