/*
 * Keeps the stage to be played next in one record of run state, and the unlock progress in the
 * stored preferences. A stage becomes current by catalogue ID, as a bare code, or as a stage with
 * records of its own. The play scene then reads the code back, and SaveProgress uses the ID held
 * here to decide what a clear unlocks.
 */
#include "stagecode/data_manager.h"

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/run_state.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

namespace {
// The current stage, for the whole run (never stored).
struct CurrentStage {
    int PlayStageID = 0;
    std::optional<TextResource> PlayStagecodeText;
    std::optional<OwnStage> own;
};
CurrentStage& Current() { return engine::RunState<CurrentStage>(); }
}  // namespace

int DataManager::GetPlayStageData() { return Current().PlayStageID; }

const std::optional<TextResource>& DataManager::GetPlayStagecodeText() { return Current().PlayStagecodeText; }

void DataManager::SetPlayStagecodeTextDirect(TextResource text) {
    Current().PlayStagecodeText = std::move(text);
    Current().own.reset();
}

bool DataManager::SetPlayOwnStage(OwnStage stage, TextResource code) {
    const std::string& name = stage.recordName;
    // The search gives npos when every character is a digit, so "12" is refused while "My:12"
    // passes. Testing before any write is what leaves the current stage intact on a refusal.
    if (name.empty() || name.find_first_not_of("0123456789") == std::string::npos) {
        engine::Log::Write("DataManager: \"" + name + "\" cannot name a stage's records");
        return false;
    }
    CurrentStage& now = Current();
    // Stored progress starts at 11, so with ID 0 SaveProgress returns at its first test (11 > 0).
    now.PlayStageID = 0;
    now.PlayStagecodeText = std::move(code);
    now.own = std::move(stage);
    return true;
}

const OwnStage* DataManager::GetPlayOwnStage() {
    const std::optional<OwnStage>& own = Current().own;
    return own ? &*own : nullptr;
}

bool DataManager::SetPlayStageData(int stageID) {
    Current().PlayStageID = stageID;
    // Cleared before the lookup, so an unknown ID does not leave the earlier stage's records
    // attached.
    Current().own.reset();
    return SetPlayStagecodeText(stageID);
}

bool DataManager::SetPlayStagecodeText(int stageID) {
    engine::LoadError error;
    const StageCodeData* data = LoadStageCodeData("Data/StageCode_Data", &error);
    if (!data) {
        engine::Log::Write(error.ToString());
        return false;
    }
    auto code = data->StageCode(stageID);
    if (!code) {
        engine::Log::Write("IndexOutOfRangeException: StageID " + std::to_string(stageID) +
                           " is not in the stage catalogue");
        return false;
    }
    Current().PlayStagecodeText = std::move(*code);
    return true;
}

int DataManager::LoadProgress() { return engine::Prefs().GetInt("Progress", 11); }

void DataManager::SaveProgressZero() { engine::Prefs().SetInt("Progress", 11); }

DataManager& DataManager::Instance() {
    static DataManager instance;
    return instance;
}

void DataManager::SaveProgress() {
    // A stage cleared before unlocks nothing and reports nothing.
    if (LoadProgress() > Current().PlayStageID) return;
    engine::Log::Write("SaveProgress called");
    engine::LoadError error;
    const StageCodeData* data = LoadStageCodeData("Data/StageCode_Data", &error);
    if (!data) {
        engine::Log::Write(error.ToString());
        return;
    }
    // Without a successor the stored progress stays as it is, and the clear is still sent below.
    if (auto next = data->Successor(Current().PlayStageID))
        engine::Prefs().SetInt("Progress", *next);
    else
        engine::Log::Write("Invalid StageID or StageSet");
    // The tens hold the set and the last digit the stage: ID 23 is sent as "StageClear2-3".
    const int set = Current().PlayStageID / 10, stage = Current().PlayStageID % 10;
    engine::AnalyticsService().Send("StageClear" + std::to_string(set) + "-" + std::to_string(stage),
                                    {{"IsClear", true}});
}

}  // namespace swapshot
