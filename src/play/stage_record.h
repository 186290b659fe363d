#pragma once
// The current attempt at a stage (when it began, shots fired) and each stage's records, stored per StageID:
// "BestTime<ID>" (seconds of game time from the stage's start to the clear) and "FewestShots<ID>".
#include <optional>
#include <string>

namespace swapshot {

/// A clear's shots and seconds. The better clear has fewer shots, then the shorter time: the puzzle's
/// answer first, then how quickly it was played.
struct StageClear {
    int shots = 0;
    float seconds = 0;
    bool Beats(const StageClear& other) const {
        return shots != other.shots ? shots < other.shots : seconds < other.seconds;
    }
};

class StageRecord {
public:
    /// A stage was built: the attempt's clock starts at `gameTime`, with no shots.
    static void BeginAttempt(double gameTime);
    static void CountShot() { ++shots_; }
    static int Shots() { return shots_; }
    /// Stores the attempt ending at `gameTime` as a clear of `stageID` where it beats the records.
    static void RecordClear(int stageID, double gameTime);
    /// The last recorded clear of this run.
    static const StageClear& LastClear() { return lastClear_; }

    static std::optional<float> BestTime(int stageID);
    static std::optional<int> FewestShots(int stageID);
    static std::string BestTimeKey(int stageID) { return "BestTime" + std::to_string(stageID); }
    static std::string FewestShotsKey(int stageID) { return "FewestShots" + std::to_string(stageID); }

private:
    static inline double begin_ = 0;
    static inline int shots_ = 0;
    static inline StageClear lastClear_;
    static inline bool recorded_ = false;
};

}  // namespace swapshot
