#pragma once
// A spinning item: it starts turning when the stage begins and is left to physics from then on.
#include "objects/item.h"

namespace swapshot {

class Rock final : public Item {
public:
    /// Degrees per second given at the start (50π, about 0.44 turns per second, counter-clockwise).
    static constexpr float kStartSpin = 157.07964f;

    static constexpr const char* kTypeName = "Rock";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    bool HasStepsAfterStart() const override { return false; }
};

}  // namespace swapshot
