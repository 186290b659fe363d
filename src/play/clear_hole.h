#pragma once
// The stage's goal: flying the player into it ends the stage.
#include "objects/stage_object.h"

namespace swapshot {

class ClearHole : public Item {
public:
    const char* TypeName() const override { return "ClearHole"; }
};

}  // namespace swapshot
