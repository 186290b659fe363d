#pragma once
// The holder of a pair of teleport walls as one placed object. Its status values lay the pair out, so one
// template serves every stage: the first wall sits where the pair is placed, the second at an offset.
#include <span>

#include "devices/block.h"

namespace swapshot {

class TeleportWallPair : public Block {
public:
    static constexpr const char* kTypeName = "TeleportWallPair";

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    /// Status values: x and y of the second wall from the first (units), the first wall's angle and the
    /// second wall's angle (degrees). Missing values keep the template's layout.
    void SetStats(std::span<const int> stats) override;
};

}  // namespace swapshot
