#pragma once
// The short "Clear" scene that follows a cleared stage: a sound, a wait, a fade, then the title world.
#include "engine/object.h"

namespace swapshot {

class ClearController : public engine::Component {
public:
    engine::Ref<engine::GameObject> ScreenPanel;
    float WaitTime = 3;

    static constexpr const char* kTypeName = "ClearController";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Start() override;
    /// Starts the clear sequence once more (an earlier one keeps running).
    void LoadMenuScene();

private:
    engine::Sequence ClearSequence();
};

}  // namespace swapshot
