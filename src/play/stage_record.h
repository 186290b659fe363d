#pragma once
// The current attempt at a stage (when it began, shots fired) and each stage's records, stored by its record
// name: "BestTime<name>" (seconds of game time from the stage's start to the clear), "FewestShots<name>" and
// "BestStars<name>" (the most stars a clear earned, 1 to 3). A catalogue stage's record name is its StageID
// ("BestTime12"); a stage outside the catalogue has one of its own (OwnStage::recordName), whose par, when
// the solver has found it, is stored as "Par<name>".
#include <functional>
#include <optional>
#include <string>

namespace swapshot {

/// A clear's shots and seconds. The better clear has fewer shots, then the shorter time: the puzzle's
/// answer first, then how quickly it was played.
struct StageClear {
    int shots = 0;
    float seconds = 0;
    /// 1 to 3 (at most 2 with a hint); 0 when the stage has no par.
    int stars = 0;
    /// A hint was shown on the way to this clear.
    bool hinted = false;
    bool Beats(const StageClear& other) const {
        return shots != other.shots ? shots < other.shots : seconds < other.seconds;
    }
};

/// The stars a clear in `shots` earns against the stage's `par`: 3 at par (or under it), 2 at one shot over,
/// 1 otherwise. 0 when there is no par (`par` < 1).
int StarsFor(int shots, int par);

class StageRecord {
public:
    /// A stage was built: the attempt's clock starts at `gameTime`, with no shots.
    static void BeginAttempt(double gameTime);
    /// One more shot in the current attempt.
    static void CountShot() { ++Now().shots; }
    /// Shots of the current attempt so far.
    static int Shots() { return Now().shots; }
    /// A hint was shown for the stage being played (kept through its deaths and retries until another
    /// stage is played): a clear then earns at most kHintedStars.
    static void SetHintUsed(bool used) { Now().hintUsed = used; }
    static bool HintUsed() { return Now().hintUsed; }
    static constexpr int kHintedStars = 2;
    /// Stores the attempt ending at `gameTime` as a clear of `stageID` where it beats the records.
    static void RecordClear(int stageID, double gameTime);
    /// The same for a stage outside the catalogue, by its record name, with stars against `par` (none
    /// without one). No replay is kept and nothing else is stored.
    static void RecordClear(const std::string& recordName, std::optional<int> par, double gameTime);
    /// The last recorded clear of this run.
    static const StageClear& LastClear() { return Now().lastClear; }
    /// Called with each recorded clear of a stage, before its records are stored: whoever keeps the clear's
    /// replay writes it there, so a record never outlives its replay. Empty: none.
    using ClearListener = std::function<void(int stageID, const StageClear& clear)>;
    /// Sets (or with an empty one clears) the listener of recorded clears.
    static void SetClearListener(ClearListener listener) { listener_ = std::move(listener); }

    /// The stored best time of a stage; nothing before its first clear.
    static std::optional<float> BestTime(int stageID) { return BestTime(RecordName(stageID)); }
    static std::optional<float> BestTime(const std::string& recordName);
    /// The stored fewest shots of a stage; nothing before its first clear.
    static std::optional<int> FewestShots(int stageID) { return FewestShots(RecordName(stageID)); }
    static std::optional<int> FewestShots(const std::string& recordName);
    /// The stored most stars of a stage; nothing before a clear that earned any.
    static std::optional<int> BestStars(int stageID) { return BestStars(RecordName(stageID)); }
    static std::optional<int> BestStars(const std::string& recordName);
    /// The par the solver found for a stage outside the catalogue; nothing before a solve found one.
    static std::optional<int> StoredPar(const std::string& recordName);
    /// Stores the fewest shots a solve found for such a stage as its par; 0 says a solve found none (no par,
    /// but no background solve tries again), and never replaces a par found.
    static void StorePar(const std::string& recordName, int shots);
    /// Whether a solve has answered for such a stage (with a par or with none).
    static bool ParSolved(const std::string& recordName);
    /// The final stage is open (`progress` has reached it) and has not been cleared yet.
    static bool FinalStageAwaits(int progress);
    /// A catalogue stage's record name: its StageID in decimal.
    static std::string RecordName(int stageID) { return std::to_string(stageID); }
    /// The preference keys of a stage's records.
    static std::string BestTimeKey(const std::string& recordName) { return "BestTime" + recordName; }
    static std::string FewestShotsKey(const std::string& recordName) { return "FewestShots" + recordName; }
    static std::string BestStarsKey(const std::string& recordName) { return "BestStars" + recordName; }
    static std::string ParKey(const std::string& recordName) { return "Par" + recordName; }
    static std::string BestTimeKey(int stageID) { return BestTimeKey(RecordName(stageID)); }
    static std::string FewestShotsKey(int stageID) { return FewestShotsKey(RecordName(stageID)); }
    static std::string BestStarsKey(int stageID) { return BestStarsKey(RecordName(stageID)); }

private:
    /// The run's attempt and last clear, kept in the run's state.
    struct Attempt {
        double begin = 0;
        int shots = 0;
        StageClear lastClear;
        bool recorded = false;
        bool hintUsed = false;
    };
    static Attempt& Now();
    /// Ends the attempt as a clear with stars against `par`: false when it was recorded already.
    static bool EndAttempt(std::optional<int> par, double gameTime);
    /// Stores the last clear under `recordName` where it beats the records.
    static void StoreRecords(const std::string& recordName);
    /// The session's listener: wiring of the process, not state of the run.
    static inline ClearListener listener_;
};

}  // namespace swapshot
