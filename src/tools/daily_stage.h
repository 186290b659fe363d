#pragma once
// The day's stage behind the stage select world's "Today" hole. Its seed is the UTC date (20270102) and its
// kinds are those the player has met; the generator makes it beside the game (a process of its own, in a page
// a worker) and the data folder keeps it in today.txt, so a day's stage is made once. Its records are kept
// under the record name "Today" (StageRecord), with the stage they belong to in "TodayStage", and the streak
// of consecutive days with a clear in "TodayStreak", "TodayStreakDay" and "TodayBestStreak".
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace swapshot {

class BackgroundSolve;

/// The UTC day of a moment (seconds since 1970) as YYYYMMDD.
int DayOf(std::int64_t unixSeconds);
/// The day after `day` (YYYYMMDD); 0 when `day` is no date.
int DayAfter(int day);
/// Whether `day` is a date written YYYYMMDD (from 1970 on).
bool IsDay(int day);
/// Today's UTC day: the clock's, unless one was set (tests, --today).
int Today();
/// Makes `day` today for the rest of the run; 0 goes back to the clock.
void SetToday(int day);

/// A kind the generator builds from and the shipped set in which the player first meets it.
struct KindMet {
    const char* kind;
    int set;
};
/// Every kind of the generator (GeneratorKinds), in its order, with its set.
std::span<const KindMet> KindsMet();
/// The kinds of every set the player has reached by `progress` (the set of the progress's stage and those
/// before it), in the generator's order.
std::vector<std::string> MetKinds(int progress);

/// A day's stage: made from the day as its seed and the kinds; `par` is the fewest shots the generator proved.
struct DailyStage {
    int day = 0;
    std::vector<std::string> kinds;
    std::string code;
    int par = 0;
    /// "20270102 Block,Cat,Dog": which stage this is (the cache's and the records' key).
    std::string Key() const;
};

/// The cache file of the data folder `folder`.
std::string DailyCachePath(const std::string& folder);
/// The stage `path` keeps for `day` and `kinds`. False when it holds none: `problem` then says why when the file
/// is damaged (unreadable, not the cache's form, a stage that does not decode or build), and stays empty when
/// it is missing or keeps another day's (or other kinds') stage.
bool ReadDailyCache(const std::string& path, int day, const std::vector<std::string>& kinds, DailyStage& stage,
                    std::string& problem);
/// Replaces the cache with `stage`; "" or why it could not be written.
std::string WriteDailyCache(const std::string& folder, const DailyStage& stage);

/// The records of the day's stages and the streak.
class TodayRecords {
public:
    static constexpr const char* kRecordName = "Today";
    static constexpr const char* kStageKey = "TodayStage";
    static constexpr const char* kStreakKey = "TodayStreak";
    static constexpr const char* kStreakDayKey = "TodayStreakDay";
    static constexpr const char* kBestStreakKey = "TodayBestStreak";
    /// Brings the keys up to date once `stage` is the day's stage: a clear of the stage the records belong to
    /// counts its day into the streak, then records of another stage make way for this one's.
    static void Settle(const DailyStage& stage);
    /// The days in a row with a clear up to `today`: 0 once a day has passed without one.
    static int Streak(int today);
    static int BestStreak();
};

/// Makes the day's stage and keeps it for the run: read from the cache, or made by the generator beside the
/// game, which the frame only polls.
class DailyStageMaker {
public:
    enum class State { Idle, Making, Ready, Failed };
    /// The generator's time limit for a day's stage, in seconds.
    static constexpr double kSeconds = 90;

    /// The run's maker.
    static DailyStageMaker& Get();

    /// Asks for the stage of `day` from `kinds`: from the cache in `folder` when it keeps it (a damaged cache is
    /// named in the log and made again), else made by `program --generate` (the page: its worker). Nothing
    /// when that stage is ready or being made, or its making failed already in this run.
    void Request(int day, const std::vector<std::string>& kinds, const std::string& folder, const std::string& program);
    /// Takes in what the generator has done; called every frame, it never waits.
    void Poll();
    State state() const { return state_; }
    /// The stage, once ready.
    const DailyStage& stage() const { return stage_; }
    /// Why the making failed (for the log).
    const std::string& failure() const { return failure_; }
    /// Ends a making in progress.
    void Stop();

    DailyStageMaker();
    ~DailyStageMaker();
    DailyStageMaker(const DailyStageMaker&) = delete;
    DailyStageMaker& operator=(const DailyStageMaker&) = delete;

private:
    void Fail(const std::string& why);

    State state_ = State::Idle;
    DailyStage stage_;
    std::string folder_, failure_;
    std::unique_ptr<BackgroundSolve> run_;
};

}  // namespace swapshot
