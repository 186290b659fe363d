#pragma once
// The current attempt at a stage (when it began, shots fired) and each stage's records, stored per StageID:
// "BestTime<ID>" (seconds of game time from the stage's start to the clear) and "FewestShots<ID>".
#include <optional>
#include <string>

namespace swapshot {

class StageRecord {
public:
    /// A stage was built: the attempt's clock starts at `gameTime`, with no shots.
    static void BeginAttempt(double gameTime);
    static void CountShot() { ++shots_; }
    static int Shots() { return shots_; }
    /// Stores the attempt ending at `gameTime` as a clear of `stageID` where it beats the records.
    static void RecordClear(int stageID, double gameTime);
    /// The last recorded clear set the stage's best time.
    static bool LastClearWasBest() { return lastWasBest_; }

    static std::optional<float> BestTime(int stageID);
    static std::optional<int> FewestShots(int stageID);
    static std::string BestTimeKey(int stageID) { return "BestTime" + std::to_string(stageID); }
    static std::string FewestShotsKey(int stageID) { return "FewestShots" + std::to_string(stageID); }

private:
    static inline double begin_ = 0;
    static inline int shots_ = 0;
    static inline bool lastWasBest_ = false;
    static inline bool recorded_ = false;
};

}  // namespace swapshot
