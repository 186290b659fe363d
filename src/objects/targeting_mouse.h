#pragma once
// A marker with no fields and no operations.
#include "engine/object.h"

namespace swapshot {

class TargetingMouse : public engine::Component {
public:
    static constexpr const char* kTypeName = "TargetingMouse";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
};

}  // namespace swapshot
