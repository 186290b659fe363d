#pragma once
// The exit hole of a stage back towards the title world.
#include "play/hole_base.h"

namespace swapshot {

class LoadMenuHole : public HoleBase {
public:
    static constexpr const char* kTypeName = "LoadMenuHole";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace swapshot
