#pragma once
// A sensor area that destroys one kind of stage object and lets every other body through.
#include "objects/item.h"

namespace swapshot {

class Barrier : public Item {
public:
    static constexpr const char* kTypeName = "Barrier";

    /// The kind it destroys (set in the template).
    SOType DefendType = SOType::ShiftBullet;

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace swapshot
