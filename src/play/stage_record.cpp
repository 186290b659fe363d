#include "play/stage_record.h"

#include <algorithm>

#include "engine/prefs.h"
#include "engine/run_state.h"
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

StageRecord::Attempt& StageRecord::Now() { return engine::RunState<Attempt>(); }

void StageRecord::BeginAttempt(double gameTime) {
    Attempt& now = Now();
    now.begin = gameTime;
    now.shots = 0;
    now.recorded = false;
}

void StageRecord::RecordClear(int stageID, double gameTime) {
    Attempt& now = Now();
    // One clear an attempt: the hole may report the player more than once.
    if (now.recorded) return;
    now.recorded = true;
    const float seconds = static_cast<float>(gameTime - now.begin);
    now.lastClear = {now.shots, seconds, StarsOf(stageID, now.shots), now.hintUsed};
    if (now.hintUsed) now.lastClear.stars = std::min(now.lastClear.stars, kHintedStars);
    if (stageID <= 0) return;
    if (listener_) listener_(stageID, now.lastClear);
    if (auto best = BestTime(stageID); !best || seconds < *best)
        engine::Prefs().SetFloat(BestTimeKey(stageID), seconds);
    if (auto fewest = FewestShots(stageID); !fewest || now.shots < *fewest)
        engine::Prefs().SetInt(FewestShotsKey(stageID), now.shots);
    if (auto stars = BestStars(stageID); now.lastClear.stars > 0 && (!stars || now.lastClear.stars > *stars))
        engine::Prefs().SetInt(BestStarsKey(stageID), now.lastClear.stars);
}

std::optional<float> StageRecord::BestTime(int stageID) {
    if (!engine::Prefs().HasKey(BestTimeKey(stageID))) return std::nullopt;
    return engine::Prefs().GetFloat(BestTimeKey(stageID), 0);
}

bool StageRecord::FinalStageAwaits(int progress) { return progress == kFinalStageID && !FewestShots(kFinalStageID); }

std::optional<int> StageRecord::BestStars(int stageID) {
    if (!engine::Prefs().HasKey(BestStarsKey(stageID))) return std::nullopt;
    return engine::Prefs().GetInt(BestStarsKey(stageID), 0);
}

std::optional<int> StageRecord::FewestShots(int stageID) {
    if (!engine::Prefs().HasKey(FewestShotsKey(stageID))) return std::nullopt;
    return engine::Prefs().GetInt(FewestShotsKey(stageID), 0);
}

}  // namespace swapshot
