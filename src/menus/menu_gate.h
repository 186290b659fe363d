#pragma once
// A gate of the title world into one set's stage select world.
#include "play/hole_base.h"

namespace engine {
class Collider2D;
}

namespace swapshot {

/// A gate of the title world into one set's stage select world.
class MenuGate : public HoleBase {
public:
    int StageSet = 1;

    static constexpr const char* kTypeName = "MenuGate";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence MoveScene();
};

}  // namespace swapshot
