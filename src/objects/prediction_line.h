#pragma once
// While the pointer is held, a line from the player shows where a shot released now would go.
#include "engine/object.h"

namespace engine {
class LineRenderer;
}

namespace swapshot {

class PredictionLine : public engine::Component {
public:
    /// Every layer but 2 (shots) and 8 (the player).
    static constexpr int kLayerMask = -261;
    static constexpr float kLength = 12;

    static constexpr const char* kTypeName = "PredictionLine";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Start() override;
    void Update(float dt) override;

private:
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::LineRenderer> line;
    /// The shot's own radius, read from the player's shot template.
    float shotRadius = 0;
};

}  // namespace swapshot
