/*
 * Times an attempt, counts its shots and turns its first clear into stored records. BeginAttempt
 * must run before each attempt, since it alone lets RecordClear act again.
 */
#include "play/stage_record.h"

#include "engine/prefs.h"

namespace swapshot {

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
    lastClear_ = {shots_, seconds};
    // LastClear is already set by now, but IDs of zero or below get no stored record.
    if (stageID <= 0) return;
    // Time and shots are judged separately: 5 shots in 20 s, then 3 in 30 s, leaves records of 20
    // s and 3 shots.
    if (auto best = BestTime(stageID); !best || seconds < *best)
        engine::Prefs().SetFloat(BestTimeKey(stageID), seconds);
    if (auto fewest = FewestShots(stageID); !fewest || shots_ < *fewest)
        engine::Prefs().SetInt(FewestShotsKey(stageID), shots_);
}

std::optional<float> StageRecord::BestTime(int stageID) {
    if (!engine::Prefs().HasKey(BestTimeKey(stageID))) return std::nullopt;
    return engine::Prefs().GetFloat(BestTimeKey(stageID), 0);
}

std::optional<int> StageRecord::FewestShots(int stageID) {
    if (!engine::Prefs().HasKey(FewestShotsKey(stageID))) return std::nullopt;
    return engine::Prefs().GetInt(FewestShotsKey(stageID), 0);
}

}  // namespace swapshot
