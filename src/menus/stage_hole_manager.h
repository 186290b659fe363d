#pragma once
// The stage select world: built from the current set's layout text, with one hole per stage. After the
// shipped sets comes "My stages": the stages saved in the editor, a page of holes at a time, in a layout of
// its own whose "Cube" lines are the page's slots.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/template_ref.h"
#include "stagecode/saved_stages.h"

namespace swapshot {

struct StageObjectData;

class StageHoleManager : public engine::Component {
public:
    std::string stageCodeData = "Data/StageCode_Data";
    std::string stageObjectData = "Data/StageObjectData";
    engine::TemplateRef SelectHoleTemplate;
    /// The layout of a page of "My stages" (a text in the assets).
    std::string myStagesLayout = "stages/mine/layout.txt";

    static constexpr const char* kTypeName = "StageHoleManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Builds the world when the scene creates this object.
    void Awake() override;
    /// In "My stages" the first-play highlight (which points at set 1's first hole) stays away.
    void Start() override;

    /// The set on display (kept for the whole run once the menu has been built, with the run's state).
    static int currentStageSetNum();
    /// Makes `StageSet` the set on display when the menu is next built (no longer "My stages").
    static void SetCurrentStageSetNum(int StageSet);
    /// Shows stage set `StageSet` (reloads the scene).
    void ChangeStageSet(int StageSet);
    /// Shows the next or the previous set (reloads the scene).
    void ChageStageSet(bool isNext);

    // ---- My stages ----
    /// The page of "My stages" on display (from 1); 0 while a set of the catalogue is.
    static int myStagesPage();
    /// Makes page `page` of "My stages" the world on display when the menu is next built (0: the set again).
    static void SetMyStagesPage(int page);
    /// The saved stages this page of "My stages" shows, in slot order (none while a set is shown).
    const std::vector<SavedStage>& myStagesShown() const { return shown_; }
    /// Pages "My stages" has, as this world counted them (at least 1, the page that says how to make one).
    int myStagesPages() const { return pages_; }
    /// The last set of the catalogue that has a stage select world (the final stage's has none).
    static int LastWorldSet();
    /// The controls' next: the next set, then "My stages", then its next page; false where nothing follows.
    bool ShowNext();
    /// The controls' previous: back through the pages of "My stages" to the last set, then down the sets.
    bool ShowPrevious();
    /// Makes saved stage `index` of `stages` the current stage, with its own records and "Next" to the one
    /// after it, and the page of `perPage` holes that holds it the page the stage select shows on the way back;
    /// false (with a log line) when there is no such stage.
    static bool PlaySavedStage(std::shared_ptr<const std::vector<SavedStage>> stages, size_t index, size_t perPage);

private:
    void BuildMyStages(const StageObjectData& catalogue);
    int pages_ = 1;
    std::vector<SavedStage> shown_;
};

}  // namespace swapshot
