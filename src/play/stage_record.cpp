/*
 * Times and scores one attempt at a time, then keeps the best results in the preferences.
 * BeginAttempt resets the clock and shots, and RecordClear closes the attempt through EndAttempt,
 * which fills lastClear; StoreRecords reads its values from there, so it must run after
 * EndAttempt. The attempt lives in the run's state, while the records are looked up by name and a
 * missing key means no record yet.
 */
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

StageRecord::Attempt& StageRecord::Now() { return engine::RunState<Attempt>(); }

void StageRecord::BeginAttempt(double gameTime) {
    Attempt& now = Now();
    now.begin = gameTime;
    now.shots = 0;
    // hintUsed is left alone here, so a retry cannot shake off the star limit.
    now.recorded = false;
}

bool StageRecord::EndAttempt(std::optional<int> par, double gameTime) {
    Attempt& now = Now();
    // One clear an attempt: the hole may report the player more than once.
    if (now.recorded) return false;
    now.recorded = true;
    // Subtracting as doubles before narrowing keeps short times exact even when the game clock is
    // large.
    const float seconds = static_cast<float>(gameTime - now.begin);
    now.lastClear = {now.shots, seconds, par ? StarsFor(now.shots, *par) : 0, now.hintUsed};
    // Taking the minimum only lowers: 3 becomes 2, while 1, or 0 for no par, stays.
    if (now.hintUsed) now.lastClear.stars = std::min(now.lastClear.stars, kHintedStars);
    return true;
}

// Each record is compared by itself, so the best time and the fewest shots may come from different
// clears. A tie writes nothing, and a clear without stars leaves no star record.
void StageRecord::StoreRecords(const std::string& name) {
    const StageClear& clear = Now().lastClear;
    if (auto best = BestTime(name); !best || clear.seconds < *best)
        engine::Prefs().SetFloat(BestTimeKey(name), clear.seconds);
    if (auto fewest = FewestShots(name); !fewest || clear.shots < *fewest)
        engine::Prefs().SetInt(FewestShotsKey(name), clear.shots);
    if (auto stars = BestStars(name); clear.stars > 0 && (!stars || clear.stars > *stars))
        engine::Prefs().SetInt(BestStarsKey(name), clear.stars);
}

void StageRecord::RecordClear(int stageID, double gameTime) {
    const StageCodeData* stages = stageID > 0 ? LoadStageCodeData() : nullptr;
    // EndAttempt runs before the ID is tested, so a stage with ID 0 still closes its attempt and
    // updates lastClear, but reaches neither the listener nor the records.
    if (!EndAttempt(stages ? stages->Par(stageID) : std::nullopt, gameTime) || stageID <= 0) return;
    if (listener_) listener_(stageID, Now().lastClear);
    StoreRecords(RecordName(stageID));
}

void StageRecord::RecordClear(const std::string& recordName, std::optional<int> par, double gameTime) {
    if (EndAttempt(par, gameTime) && !recordName.empty()) StoreRecords(recordName);
}

std::optional<float> StageRecord::BestTime(const std::string& name) {
    if (!engine::Prefs().HasKey(BestTimeKey(name))) return std::nullopt;
    return engine::Prefs().GetFloat(BestTimeKey(name), 0);
}

std::optional<int> StageRecord::StoredPar(const std::string& name) {
    if (!engine::Prefs().HasKey(ParKey(name))) return std::nullopt;
    const int par = engine::Prefs().GetInt(ParKey(name), 0);
    return par > 0 ? std::optional<int>(par) : std::nullopt;
}

void StageRecord::StorePar(const std::string& name, int shots) {
    // With 4 stored, a later 0 changes nothing because the key exists; with 0 stored, a later 5 is
    // written because StoredPar reports 0 as no par.
    if (shots >= 1 ? StoredPar(name) != shots : !ParSolved(name))
        engine::Prefs().SetInt(ParKey(name), std::max(shots, 0));
}

bool StageRecord::ParSolved(const std::string& name) { return engine::Prefs().HasKey(ParKey(name)); }

// The first recorded clear stores a shot count whatever its value, so that key doubles as the mark
// of a cleared stage.
bool StageRecord::FinalStageAwaits(int progress) { return progress == kFinalStageID && !FewestShots(kFinalStageID); }

std::optional<int> StageRecord::BestStars(const std::string& name) {
    if (!engine::Prefs().HasKey(BestStarsKey(name))) return std::nullopt;
    return engine::Prefs().GetInt(BestStarsKey(name), 0);
}

std::optional<int> StageRecord::FewestShots(const std::string& name) {
    if (!engine::Prefs().HasKey(FewestShotsKey(name))) return std::nullopt;
    return engine::Prefs().GetInt(FewestShotsKey(name), 0);
}

}  // namespace swapshot
