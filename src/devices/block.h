#pragma once
// Base of the walls; no behaviour of its own.
#include "objects/stage_object.h"

namespace swapshot {

class Block : public StageObject {
public:
    static constexpr const char* kTypeName = "Block";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
};

}  // namespace swapshot
