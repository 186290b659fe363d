#pragma once
// A spinning item: it starts turning when the stage begins and is left to physics from then on.
#include "objects/stage_object.h"

namespace swapshot {

class Rock : public Item {
public:
    /// Degrees per second given at the start (50π, about 0.44 turns per second, counter-clockwise).
    static constexpr float kStartSpin = 157.07964f;

    const char* TypeName() const override { return "Rock"; }
    void Init() override;
};

}  // namespace swapshot
