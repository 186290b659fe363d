/*
 * Provides one stage for each day and keeps the player's records for it. DailyStageMaker::Request
 * first tries the stage file kept in the folder, which ReadDailyCache checks; failing that it
 * starts a generator run, and Poll has to be called until that run has ended. A finished stage is
 * written back with WriteDailyCache. TodayRecords ties the stored records and the streak of
 * cleared days to the stage's key. Days are whole numbers, year × 10000 + month × 100 + day, with
 * 0 for no day.
 */
#include "tools/daily_stage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/run_state.h"
#include "engine/storage_sync.h"
#include "engine/text_file.h"
#include "play/stage_record.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_object_data.h"
#include "tools/background_solve.h"
#include "tools/stage_generator.h"

namespace swapshot {

namespace {

using namespace std::chrono;

// Year 2000, month 3, day 9 gives 20000000 + 300 + 9 = 20000309. Later days give larger numbers,
// so they compare with < and >, but adding 1 does not always give the next day: DayAfter does
// that.
int DayNumber(const year_month_day& date) {
    return static_cast<int>(date.year()) * 10000 + static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(date.day()));
}

// Takes DayNumber apart again: 20000309 / 100 % 100 = 3 is the month and 20000309 % 100 = 9 the
// day. The result may be no real date, which IsDay finds out with ok().
year_month_day DateOf(int day) {
    return year_month_day{year{day / 10000}, month{static_cast<unsigned>(day / 100 % 100)},
                          std::chrono::day{static_cast<unsigned>(day % 100)}};
}

// Where each kind is first met in the shipped sets: Block is the plain block the walls of set 1 are made of;
// Cat first stands in 2-1 and Dog in 2-3, Oni in 3-1, ReflectionWall in 4-1, TeleportWallPair in 4-2 and
// BlackHole in 6-3 (the daily stage's test checks this against the catalogue).
constexpr KindMet kKindsMet[] = {{"Dog", 2},       {"Cat", 2}, {"ReflectionWall", 4}, {"TeleportWallPair", 4},
                                 {"BlackHole", 6}, {"Oni", 3}, {"Block", 1}};

int gToday = 0;  // a day set for the run; 0: the clock's

struct MakerHolder {
    std::shared_ptr<DailyStageMaker> maker;
};

}  // namespace

// Days begin at midnight UTC, not local time. floor rounds down before 1970 too: -1 second gives
// 19691231, where cutting off the fraction would give 19700101.
int DayOf(std::int64_t unixSeconds) {
    return DayNumber(year_month_day{floor<days>(sys_seconds{seconds{unixSeconds}})});
}

// The range keeps the year to four digits; ok() then refuses numbers such as 20000230, a 30th of
// February.
bool IsDay(int day) { return day >= 19700101 && day <= 99991231 && DateOf(day).ok(); }

// Goes through sys_days so that months and years carry over: 20001231 gives 20010101. Anything
// that is no day gives 0.
int DayAfter(int day) { return IsDay(day) ? DayNumber(year_month_day{sys_days{DateOf(day)} + days{1}}) : 0; }

int Today() {
    if (gToday) return gToday;
    return DayOf(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// A day of 0 returns Today to the clock.
void SetToday(int day) { gToday = day; }

std::span<const KindMet> KindsMet() { return kKindsMet; }

std::vector<std::string> MetKinds(int progress) {
    std::vector<std::string> kinds;
    // A StageID divided by 10 is its set, so a progress of 23 admits kinds of sets 1 and 2: Dog,
    // Cat and Block. The result keeps the table's order, which matters because the kinds are
    // compared as lists and joined into the key.
    for (const KindMet& k : kKindsMet)
        if (k.set <= progress / 10) kinds.push_back(k.kind);
    return kinds;
}

std::string DailyStage::Key() const { return std::to_string(day) + " " + KindsArgument(kinds); }

std::string DailyCachePath(const std::string& folder) { return folder + "/today.txt"; }

// False with an empty `problem` means there is simply no stage to use: no file, or one for another
// day or other kinds. A filled `problem` means the file is damaged or cannot be checked. `stage`
// is written only on success.
bool ReadDailyCache(const std::string& path, int day, const std::vector<std::string>& kinds, DailyStage& stage,
                    std::string& problem) {
    problem.clear();
    std::string text;
    bool missing = false;
    if (const std::string wrong = engine::ReadTextFile(path, text, &missing); !wrong.empty()) {
        if (!missing) problem = "the file " + wrong;
        return false;
    }
    // One "name value" a line: day, kinds, par and stage (its share code), each once.
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The split is at the first space, so a value may be empty, as in "kinds " when no kind
        // has been met. emplace reports a name already present, which refuses a repeated line.
        const size_t space = line.find(' ');
        if (space == std::string::npos || !fields.emplace(line.substr(0, space), line.substr(space + 1)).second)
            return problem = "not a day's stage (line \"" + line.substr(0, 40) + "\")", false;
    }
    long long storedDay = 0, par = 0;
    auto number = [&](const char* name, long long& out) {
        const auto it = fields.find(name);
        if (it == fields.end() || it->second.empty()) return false;
        char* end = nullptr;
        out = std::strtoll(it->second.c_str(), &end, 10);
        // The number must fill the whole value: "12" passes and "12x" does not.
        return *end == '\0';
    };
    if (fields.size() != 4 || !number("day", storedDay) || !fields.count("kinds") || !number("par", par) ||
        !fields.count("stage"))
        return problem = "not a day's stage (it needs a day, kinds, a par and a stage)", false;
    // An intact file for another day or set of kinds is no damage, so `problem` stays empty and
    // Request logs nothing about it.
    if (storedDay != day || fields["kinds"] != KindsArgument(kinds)) return false;
    std::string code, error;
    if (par < 1 || par > 99) {
        problem = "its par " + std::to_string(par) + " is no count of shots";
        return false;
    }
    if (!ShareCode::Decode(fields["stage"], code, error)) {
        problem = "its stage does not decode (" + error + ")";
        return false;
    }
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    if (!catalogue) return problem = "the object catalogue cannot be read", false;
    // A code can decode and still name something the present catalogue cannot build, so it is
    // tried here before the stage is accepted.
    if (const auto refused = BuildProblems(*catalogue, {path, code}); !refused.empty()) {
        problem = "its stage does not build (" + refused.front() + ")";
        return false;
    }
    stage = {day, kinds, std::move(code), static_cast<int>(par)};
    return true;
}

std::string WriteDailyCache(const std::string& folder, const DailyStage& stage) {
    const std::string text = "day " + std::to_string(stage.day) + "\nkinds " + KindsArgument(stage.kinds) + "\npar " +
                             std::to_string(stage.par) + "\nstage " + ShareCode::Encode(stage.code) + "\n";
    // An empty result means the file was written. Storage is synced only once the new file is in
    // place.
    if (const int err = engine::ReplaceFileAtomically(folder, DailyCachePath(folder), text)) return std::strerror(err);
    engine::SyncStorage();
    return "";
}

void TodayRecords::Settle(const DailyStage& stage) {
    engine::Preferences& prefs = engine::Prefs();
    const std::string held = prefs.GetString(kStageKey);
    // This must run before the records are deleted below, as the stored fewest shots are the proof
    // that the held stage was cleared. A clear therefore enters the streak at the next call of
    // Settle.
    if (!held.empty() && StageRecord::FewestShots(kRecordName)) {
        // The stage the records belong to was cleared on its day: that day counts, once.
        const int day = std::atoi(held.c_str());
        const int last = prefs.GetInt(kStreakDayKey, 0);
        // A day not later than the last one counted is skipped, so repeated calls add nothing.
        if (IsDay(day) && day > last) {
            // With 20000309 counted last and a streak of 4, a clear on 20000310 makes 5 and one on
            // 20000312 starts again at 1. With no day counted yet, DayAfter(0) is 0 and the streak
            // starts at 1.
            const int streak = DayAfter(last) == day ? prefs.GetInt(kStreakKey, 0) + 1 : 1;
            prefs.SetInt(kStreakKey, streak);
            prefs.SetInt(kStreakDayKey, day);
            if (streak > prefs.GetInt(kBestStreakKey, 0)) prefs.SetInt(kBestStreakKey, streak);
        }
    }
    // The records share one name from day to day, so a new key, through a new day or other kinds,
    // has to clear them or the old results would count for the new stage.
    if (held != stage.Key()) {
        for (const std::string& key : {StageRecord::BestTimeKey(kRecordName), StageRecord::FewestShotsKey(kRecordName),
                                       StageRecord::BestStarsKey(kRecordName), StageRecord::ParKey(kRecordName)})
            prefs.DeleteKey(key);
        prefs.SetString(kStageKey, stage.Key());
    }
    // Comes after the deletion, which removes the par as well.
    StageRecord::StorePar(kRecordName, stage.par);
}

// A streak that reached yesterday still stands, since today's stage may yet be cleared; after a
// whole missed day it shows as 0. The stored number is left for Settle to restart.
int TodayRecords::Streak(int today) {
    const int last = engine::Prefs().GetInt(kStreakDayKey, 0);
    return last == today || DayAfter(last) == today ? engine::Prefs().GetInt(kStreakKey, 0) : 0;
}

int TodayRecords::BestStreak() { return engine::Prefs().GetInt(kBestStreakKey, 0); }

DailyStageMaker::DailyStageMaker() = default;
DailyStageMaker::~DailyStageMaker() = default;

DailyStageMaker& DailyStageMaker::Get() {
    std::shared_ptr<DailyStageMaker>& maker = engine::RunState<MakerHolder>().maker;
    if (!maker) maker = std::make_shared<DailyStageMaker>();
    return *maker;
}

void DailyStageMaker::Request(int day, const std::vector<std::string>& kinds, const std::string& folder,
                              const std::string& program) {
    // May be called repeatedly with the same wish: a stage being made, ready or failed is left as
    // it is. A failure is thus not tried again until the day or the kinds change.
    if (state_ != State::Idle && stage_.day == day && stage_.kinds == kinds) return;
    Stop();
    stage_ = {day, kinds, "", 0};
    failure_.clear();
    folder_ = folder;
    if (!folder.empty()) {
        const std::string path = DailyCachePath(folder);
        std::string problem;
        if (ReadDailyCache(path, day, kinds, stage_, problem)) {
            state_ = State::Ready;
            return;
        }
        if (!problem.empty()) engine::Log::Write(path + ": damaged: " + problem + "; today's stage is made again");
    }
    run_ = std::make_unique<BackgroundSolve>();
    std::string error;
    // The day is the seed, so the same day and kinds start the search from the same seed.
    if (!run_->StartGenerate(program, static_cast<std::uint64_t>(day), kinds, kSeconds, error)) return Fail(error);
    state_ = State::Making;
    engine::Log::Write("Today's stage " + stage_.Key() + ": being made");
}

void DailyStageMaker::Poll() {
    // The order matters: the run is polled only while a stage is being made, and the code below
    // goes on only once it has ended.
    if (state_ != State::Making || !run_ || !run_->Poll()) return;
    // A copy kept in a local, because `found` points into this string and is still read after the
    // search.
    const std::string output = run_->output();
    std::smatch found;
    // Success needs all three: exit status 0, a stage in the output file and the printed count.
    // From "a stage of 3 shots" the par becomes 3.
    const bool made = run_->status() == 0 && !run_->produced().empty() &&
                      std::regex_search(output, found, std::regex("a stage of ([0-9]+) shots"));
    if (!made) {
        // Only the first line goes into the message; without a line break find gives npos and
        // substr takes the whole output.
        const std::string said = output.substr(0, output.find('\n'));
        return Fail("the generator ended with status " + std::to_string(run_->status()) +
                    (said.empty() ? "" : " (" + said + ")"));
    }
    stage_.code = run_->produced();
    stage_.par = std::stoi(found[1].str());
    run_.reset();
    state_ = State::Ready;
    engine::Log::Write("Today's stage " + stage_.Key() + ": made, par " + std::to_string(stage_.par));
    // A second copy of the game on the folder writes nothing there (the copy that holds it keeps its own).
    if (!folder_.empty() && !engine::Prefs().SavingOff())
        if (const std::string error = WriteDailyCache(folder_, stage_); !error.empty())
            engine::Log::Write(DailyCachePath(folder_) + ": not kept (" + error + ")");
}

// Destroying the BackgroundSolve ends its process. Only Making falls back to Idle, so a ready
// stage or a failure outlasts a Stop.
void DailyStageMaker::Stop() {
    run_.reset();
    if (state_ == State::Making) state_ = State::Idle;
}

// `stage_` keeps the day and kinds asked for, by which Request recognises the failed wish.
void DailyStageMaker::Fail(const std::string& why) {
    run_.reset();
    state_ = State::Failed;
    failure_ = why;
    engine::Log::Write("Today's stage " + stage_.Key() + " could not be made: " + why);
}

}  // namespace swapshot
