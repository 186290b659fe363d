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
    /// Registers the type and its template fields.
    static void Register();
    /// The first counter of the run stays across scenes and starts from the stored total; a later one goes.
    void Awake() override;
    /// Saves the total when the application pauses.
    void OnApplicationPause(bool paused) override;
    /// Saves the total at quit.
    void OnApplicationQuit() override;
    /// Saves the total after each scene change.
    void OnActiveSceneChanged() override;
    /// Stores the total: the stored total at creation plus the scaled game clock.
    void Save();
};

}  // namespace swapshot
