#pragma once
// Progress shortcuts for testers, as an ImGui panel shown only in a --debug run: clear every stage, clear the
// next stage, or start over; each reloads the scene so the world shows the new progress.
#include <string>

#include "engine/object.h"

namespace swapshot {

class DebugUIManager : public engine::Component {
public:
    /// The stage catalogue (resource path).
    std::string stageCodeData = "Data/StageCode_Data";

    static constexpr const char* kTypeName = "DebugUIManager";
    const char* TypeName() const override { return kTypeName; }
    /// An ImGui user only in a --debug run.
    unsigned Roles() const override;
    static void Register();
    void OnGUI() override;

    /// Records every stage of the catalogue as cleared, in order, then reloads the active scene.
    void AllClearStage();
    /// Records the frontier stage as cleared and reloads; nothing at the last stage of the last set.
    void StepClearStage();
    /// Progress back to 11, then reloads.
    void ResetStageClear();
};

class DebugController : public engine::Component {
public:
    static constexpr const char* kTypeName = "DebugController";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Progress back to 11, without reloading.
    void SetProgressZero();
    /// Loads the stage catalogue; nothing more.
    void SetStageSet(int id);
};

}  // namespace swapshot
