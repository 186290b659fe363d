#pragma once
// One segment of a pig ring: a sensor that kills the player and destroys shift bullets that enter it.
#include "objects/stage_object.h"

namespace engine {
class LineRenderer;
}

namespace swapshot {

class PigLazer : public StageObject {
public:
    const char* TypeName() const override { return "PigLazer"; }
    void OnTriggerEnter(engine::Collider2D& other) override;
    /// The beam's shimmer (looks only).
    void Update(float dt) override;

    static void Register();

private:
    engine::Ref<engine::LineRenderer> line;
    float phase = 0;
};

}  // namespace swapshot
