#pragma once
// An item that gets one push to the right before its first frame and rolls on under physics alone.
#include "objects/item.h"

namespace engine {
class Rigidbody2D;
}

namespace swapshot {

class Truck : public Item {
public:
    int Direction = 0;
    int SPEED = 0;

    static constexpr const char* kTypeName = "Truck";
    const char* TypeName() const override { return kTypeName; }
    /// Its own start hook (Init does not run): the single push, applied over the next physics step.
    void Start() override;

    static void Register();

private:
    engine::Ref<engine::Rigidbody2D> rgdTruck;
};

}  // namespace swapshot
