#pragma once
// The current stage (which stage the play scene builds next), held for the whole run with the rest of the
// run's state, and the stored progress.
#include <optional>

#include "stagecode/stage_code.h"

namespace swapshot {

class DataManager {
public:
    /// Makes `stageID` the current stage; false (with a log line) when the catalogue has no such stage,
    /// in which case PlayStageID is set already and the stage code is left as it was.
    static bool SetPlayStageData(int stageID);
    static int GetPlayStageData();
    /// Sets the current stage code to the catalogue's stage `stageID`; false when there is none.
    static bool SetPlayStagecodeText(int stageID);
    /// The current stage code, if one is set.
    static const std::optional<TextResource>& GetPlayStagecodeText();
    /// A stage code from elsewhere (a file given on the command line), with no StageID.
    static void SetPlayStagecodeTextDirect(TextResource text);

    // ---- progress (stored as "Progress": the furthest stage the player may enter) ----
    /// Stored progress, 11 when nothing is stored.
    static int LoadProgress();
    /// Records the clear of the current stage: unlocks its successor when it was the frontier stage.
    static void SaveProgress();
    /// Back to the first stage.
    static void SaveProgressZero();
    /// The single instance (it carries no state; it serves StageSetNum and StageNum).
    static DataManager& Instance();
    /// Set of the frontier stage (progress / 10).
    int StageSetNum() const { return LoadProgress() / 10; }
    /// Stage number of the frontier stage (progress mod 10).
    int StageNum() const { return LoadProgress() % 10; }
};

}  // namespace swapshot
