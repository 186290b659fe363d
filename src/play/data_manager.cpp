/*
 * Holds the stage chosen for play as a number and its code text, looked up in the stage catalogue.
 * Setting a stage stores the number first, then fetches the text; resetting clears both.
 */
#include "play/data_manager.h"

#include "engine/log.h"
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
    // Reached only on success; both failures above log the reason and leave the earlier text in
    // place.
    PlayStagecodeText = std::move(*code);
    return true;
}

void DataManager::ResetCurrentStage() {
    PlayStageID = 0;
    PlayStagecodeText.reset();
}

}  // namespace swapshot
