#pragma once
// The persistent music object of the run.
#include "engine/object.h"

namespace swapshot {

/// The persistent music object: gives BGMPlayer its channel and table, and steps the fades.
class BGMSourceScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "BGMSourceScript";
    /// The tag of the music object kept across scenes.
    static constexpr const char* kTag = "BGMSource";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Awake() override;
    void Update(float dt) override;
};

}  // namespace swapshot
