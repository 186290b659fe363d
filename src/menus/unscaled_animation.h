#pragma once
// Lets an animated object run its animation in unscaled time, so it keeps moving while the world is slowed
// or stopped (during a shift, for one).
#include "engine/object.h"

namespace swapshot {

class unscaledAnimation : public engine::Component {
public:
    static constexpr const char* kTypeName = "unscaledAnimation";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Switches the object's animation state machine to unscaled time, before the object's first frame.
    void Start() override;
};

}  // namespace swapshot
