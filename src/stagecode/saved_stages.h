#pragma once
// The stages the editor saved in the data folder (Data/StageData/<name>.txt), as the stage select's
// "My stages" lists them, and the name their records are kept under.
#include <string>
#include <vector>

namespace swapshot {

/// One saved stage that reads as a stage.
struct SavedStage {
    /// The name the author saved it under (the file name without ".txt").
    std::string name;
    /// Its stage code.
    std::string code;
    /// SavedStageRecordName(code).
    std::string recordName;
};

/// The folder the editor saves into, under `dataFolder`.
std::string SavedStagesFolder(const std::string& dataFolder);

/// The saved stages in `dataFolder`, by name (letters in either case together). A file that cannot be read,
/// holds a line the builder cannot read, or lacks a player or a clear hole is named in the log and left out.
/// Nothing for an empty `dataFolder` (no data folder) or a folder with no saves.
std::vector<SavedStage> ListSavedStages(const std::string& dataFolder);

/// The record name of a saved stage: "My:" and the CRC-32 of its code (line ends and trailing blanks aside).
/// Records follow the stage itself, so they survive a rename or a copy, and an edited stage, being another
/// puzzle, starts with none.
std::string SavedStageRecordName(std::string code);

}  // namespace swapshot
