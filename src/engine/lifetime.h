#pragma once
// Destroys its object after a while (effects that clean up after themselves).
#include "engine/object.h"

namespace engine {

class Lifetime : public Component {
public:
    float seconds = 1;
    /// Counts real time, so effects made while the world is stopped still go away.
    bool unscaled = false;

    /// As a component: an engine part stepped every frame.
    static constexpr const char* kTypeName = "Lifetime";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    bool IsBehaviour() const override { return false; }
    bool NeedsFrameSteps() const override { return true; }
    /// Ages the object (on the unscaled clock when `unscaled`) and destroys it once `seconds` have passed.
    void Update(float dt) override;

private:
    float age_ = 0;
};

}  // namespace engine
