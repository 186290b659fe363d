#pragma once
// The current stage (which stage the play scene builds next), held for the whole run with the rest of the
// run's state, and the stored progress.
#include <functional>
#include <optional>
#include <string>

#include "stagecode/stage_code.h"

namespace swapshot {

/// A stage played outside the catalogue that keeps records of its own (a saved stage of "My stages", the day's
/// stage). Its clears are stored under `recordName` (StageRecord), never under a StageID: they leave the
/// progress, the ending and the catalogue's records alone.
struct OwnStage {
    /// The key of its records: StageRecord stores "BestTime" + recordName and so on. Not empty and not all
    /// digits (those name the catalogue's stages).
    std::string recordName = {};
    /// The stage card's big line (the stage's name) and the line under it (where it belongs: "My stages").
    std::string title = {}, subtitle = {};
    /// Where the Clear screen goes on to: the stage select, which still shows the set it was left at.
    std::string backScene = "Menu";
    /// "Next" on the Clear screen: makes the next stage current and says true; empty where there is none.
    std::function<bool()> playNext = {};
};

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
    /// Makes a stage outside the catalogue the current stage, with records of its own: PlayStageID becomes 0,
    /// so nothing of the progress follows its clear. False (with a log line) for a record name that is empty
    /// or all digits; the current stage is then left as it was.
    static bool SetPlayOwnStage(OwnStage stage, TextResource code);
    /// The current stage's own records, when it is such a stage; null for a catalogue stage or a stage code
    /// played without records (a file or a share code from the command line).
    static const OwnStage* GetPlayOwnStage();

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
