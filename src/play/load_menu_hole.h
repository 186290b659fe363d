#pragma once
// The exit hole of a stage back towards the title world.
#include "play/hole_base.h"

namespace swapshot {

class LoadMenuHole : public HoleBase {
public:
    static constexpr const char* kTypeName = "LoadMenuHole";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Item's initialisation, then the screen panel.
    void Init() override;
    /// The player's first entry: spin, fade and music out (the stage controller then leaves).
    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace swapshot
