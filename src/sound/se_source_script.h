#pragma once
// The persistent sound object of the run.
#include "engine/object.h"

namespace swapshot {

/// The persistent sound object: registers with SEPlayer and removes finished channels every frame.
class SESourceScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "SESourceScript";
    /// The tag of the sound-effect object kept across scenes.
    static constexpr const char* kTag = "SESource";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// The first sound object of the run stays across scenes and gives SEPlayer its object and table; a later one goes.
    void Awake() override;
    /// Removes the channels whose effect has ended.
    void Update(float dt) override;
};

}  // namespace swapshot
