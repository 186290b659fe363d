#include "play/stage_record.h"

#include "engine/prefs.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

int StarsFor(int shots, int par) {
    if (par < 1) return 0;
    if (shots <= par) return 3;
    return shots == par + 1 ? 2 : 1;
}

int StageRecord::StarsOf(int stageID, int shots) {
    const StageCodeData* stages = stageID > 0 ? LoadStageCodeData() : nullptr;
    const std::optional<int> par = stages ? stages->Par(stageID) : std::nullopt;
    return par ? StarsFor(shots, *par) : 0;
}

void StageRecord::BeginAttempt(double gameTime) {
    begin_ = gameTime;
    shots_ = 0;
    recorded_ = false;
}

void StageRecord::RecordClear(int stageID, double gameTime) {
    // One clear an attempt: the hole may report the player more than once.
    if (recorded_) return;
    recorded_ = true;
    const float seconds = static_cast<float>(gameTime - begin_);
    lastClear_ = {shots_, seconds, StarsOf(stageID, shots_)};
    if (stageID <= 0) return;
    if (listener_) listener_(stageID, lastClear_);
    if (auto best = BestTime(stageID); !best || seconds < *best)
        engine::Prefs().SetFloat(BestTimeKey(stageID), seconds);
    if (auto fewest = FewestShots(stageID); !fewest || shots_ < *fewest)
        engine::Prefs().SetInt(FewestShotsKey(stageID), shots_);
    if (auto stars = BestStars(stageID); lastClear_.stars > 0 && (!stars || lastClear_.stars > *stars))
        engine::Prefs().SetInt(BestStarsKey(stageID), lastClear_.stars);
}

std::optional<float> StageRecord::BestTime(int stageID) {
    if (!engine::Prefs().HasKey(BestTimeKey(stageID))) return std::nullopt;
    return engine::Prefs().GetFloat(BestTimeKey(stageID), 0);
}

std::optional<int> StageRecord::BestStars(int stageID) {
    if (!engine::Prefs().HasKey(BestStarsKey(stageID))) return std::nullopt;
    return engine::Prefs().GetInt(BestStarsKey(stageID), 0);
}

std::optional<int> StageRecord::FewestShots(int stageID) {
    if (!engine::Prefs().HasKey(FewestShotsKey(stageID))) return std::nullopt;
    return engine::Prefs().GetInt(FewestShotsKey(stageID), 0);
}

}  // namespace swapshot
