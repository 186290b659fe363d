#pragma once
// Carries a stage code from the editor into trial play (on the object tagged "trialTag"), and draws the
// button back to the editor.
#include <string>

#include "engine/object.h"
#include "engine/ref.h"

namespace swapshot {

class TrialCode : public engine::Component {
public:
    /// The stage code under trial.
    std::string encodetext;
    /// The edit root, inactive while the trial runs.
    engine::Ref<engine::GameObject> parent;
    /// Times the player has reached the clear hole in this trial, and the sign shown beside "戻る" once it has
    /// (the clear hole sets both; the trial itself goes on).
    int clears = 0;
    std::string clearSign;

    static constexpr const char* kTypeName = "TrialCode";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    unsigned Roles() const override { return kRoleGui; }
    /// An earlier trial object stays in charge: a second one removes itself.
    void Awake() override;
    /// A trial lives only in the play scene: any other scene but the editor's (the pause panel's Title or
    /// Stage select) ends it, with the edit root it came from, before that scene is built.
    void OnSceneLeaving(const std::string& next) override;
    /// The "戻る" button at (10, 10), 50 × 30 pixels: back to the editor with the edit root as it was.
    void OnGUI() override;
    /// What the button does: loads "Edit", reactivates the edit root, removes the trial object.
    void Back();
};

}  // namespace swapshot
