#pragma once
// The stage select world: built from the current set's layout text, with one hole per stage.
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class StageHoleManager : public engine::Component {
public:
    std::string stageCodeData = "Data/StageCode_Data";
    std::string stageObjectData = "Data/StageObjectData";
    engine::TemplateRef SelectHoleTemplate;

    static constexpr const char* kTypeName = "StageHoleManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Builds the world when the scene creates this object.
    void Awake() override;

    /// The set on display (kept for the whole run once the menu has been built, with the run's state).
    static int currentStageSetNum();
    /// Makes `StageSet` the set on display when the menu is next built.
    static void SetCurrentStageSetNum(int StageSet);
    /// Shows stage set `StageSet` (reloads the scene).
    void ChangeStageSet(int StageSet);
    /// Shows the next or the previous set (reloads the scene).
    void ChageStageSet(bool isNext);
};

}  // namespace swapshot
