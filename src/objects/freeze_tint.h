#pragma once
// A cool tint over the world while a shift holds it still.
#include "engine/object.h"

namespace swapshot {

/// Eases the alpha of its object's screen shape toward `strength` while the world is stopped.
class FreezeTint : public engine::Component {
public:
    float strength = 0.14f;
    /// Alpha change per second of real time.
    float speed = 1.2f;

    static constexpr const char* kTypeName = "FreezeTint";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Update(float dt) override;
};

}  // namespace swapshot
