#pragma once
// The total play time across runs ("elapsedTime"), saved on pause, on quit and after every scene change.
#include "engine/object.h"

namespace swapshot {

class TimeCounter : public engine::Component {
public:
    float startTime = 0;
    float elapsedTime = 0;

    static constexpr const char* kTypeName = "TimeCounter";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnActiveSceneChanged() override;
    /// Stores the total: the stored total at creation plus the scaled game clock.
    void Save();
};

}  // namespace swapshot
