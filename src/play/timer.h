#pragma once
// The debug pause.
#include "engine/object.h"

namespace swapshot {

/// Debug pause: Space stops and restarts time (attached only in --debug runs).
class Timer : public engine::Component {
public:
    bool isPaused = false;

    static constexpr const char* kTypeName = "Timer";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Space pauses or resumes time (outside the editor), held by the time scale every frame.
    void Update(float dt) override;
};

}  // namespace swapshot
