#include "stagecode/data_manager.h"

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

bool DataManager::SetPlayStageData(int stageID) {
    PlayStageID = stageID;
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
    PlayStagecodeText = std::move(*code);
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
    if (LoadProgress() > PlayStageID) return;
    engine::Log::Write("SaveProgress called");
    engine::LoadError error;
    const StageCodeData* data = LoadStageCodeData("Data/StageCode_Data", &error);
    if (!data) {
        engine::Log::Write(error.ToString());
        return;
    }
    if (auto next = data->Successor(PlayStageID))
        engine::Prefs().SetInt("Progress", *next);
    else
        engine::Log::Write("Invalid StageID or StageSet");
    const int set = PlayStageID / 10, stage = PlayStageID % 10;
    engine::AnalyticsService().Send("StageClear" + std::to_string(set) + "-" + std::to_string(stage),
                                    {{"IsClear", true}});
}

void DataManager::ResetCurrentStage() {
    PlayStageID = 0;
    PlayStagecodeText.reset();
}

}  // namespace swapshot
