#pragma once
// The player character: one hit point; it cannot walk and moves only by shifting.
#include "objects/stage_object.h"

namespace swapshot {

class Player : public Character {
public:
    const char* TypeName() const override { return "Player"; }
    void Init() override;
};

}  // namespace swapshot
