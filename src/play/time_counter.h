#pragma once
// The total play time across runs ("elapsedTime"), saved on pause, on quit and after every scene change.
#include "engine/object.h"

namespace swapshot {

class TimeCounter : public engine::Component {
public:
    float startTime = 0;
    float elapsedTime = 0;

    const char* TypeName() const override { return "TimeCounter"; }
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnActiveSceneChanged() override;
    /// Stores the total: the stored total at creation plus the scaled game clock.
    void Save();
};

/// Debug pause: Space stops and restarts time (attached only in --debug runs).
class Timer : public engine::Component {
public:
    bool isPaused = false;

    const char* TypeName() const override { return "Timer"; }
    void Update(float dt) override;
};

}  // namespace swapshot
