#pragma once
// Look around: while the right button (or two fingers) is held, dragging pans the view; on release the view
// glides back by the same amount. It never fires.
#include "engine/object.h"

namespace swapshot {

class LookAround : public engine::Component {
public:
    /// How fast the view returns (per second, of the remaining offset).
    static constexpr float kReturnRate = 8;

    static constexpr const char* kTypeName = "LookAround";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Pans the view by the right-button or two-finger drag; without one, eases it back.
    void LateUpdate(float dt) override;
    /// How far the view stands from where the camera would put it.
    engine::Vec2 offset() const { return offset_; }

private:
    engine::Vec2 offset_;
};

}  // namespace swapshot
