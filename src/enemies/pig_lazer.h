#pragma once
// One segment of a pig ring: a sensor that kills the player and destroys shift bullets that enter it.
#include "objects/stage_object.h"

namespace engine {
class LineRenderer;
}

namespace swapshot {

class PigLazer : public StageObject {
public:
    static constexpr const char* kTypeName = "PigLazer";
    const char* TypeName() const override { return kTypeName; }
    void OnTriggerEnter(engine::Collider2D& other) override;
    /// The beam's shimmer (looks only).
    void Update(float dt) override;

    static void Register();

private:
    engine::Ref<engine::LineRenderer> line;
    float phase = 0;
};

}  // namespace swapshot
