/*
 * Exercises a key-value store that keeps its values in prefs.json and must not lose them to
 * crashes, full disks, damaged files or a second copy of the game. Most tests set values through
 * one store, then open another on the same folder or read the file directly, so memory and disk
 * are checked separately. The log is shared by the whole process, and its exact line count is part
 * of what is checked. A store holds its folder while it is open, so several tests end one store's
 * scope before the next store has to write or clean up.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "engine/log.h"
#include "support/run_game.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::Preferences;
using nlohmann::json;
using swapshot::test::ReadFile;
using swapshot::test::TempFolder;

namespace {

// Binary mode and truncation put exactly these bytes on disk, which the later byte-for-byte
// comparisons rely on. The stream closes on return, so a store opened next sees the whole content.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The set-aside copies of damaged files in folder, sorted by name.
std::vector<std::string> CorruptFiles(const std::string& folder) {
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "prefs.json.corrupt-17" counts, "old-prefs.json.corrupt-17" does not.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) found.push_back(entry.path());
    // Directory iteration has no defined order, so the sort is what makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Builds the full text expected for a failed save. Tests compare whole lines with it, so a change
// to the store's wording or to the errno it reports has to be matched here.
std::string SaveFailureLine(const std::string& path, int err) {
    return "Preferences: could not save " + path + ": " + std::strerror(err);
}

// Gives each test a folder of its own and an empty log. The folder is a fixture member, so it
// outlives the stores declared in a test body, and their destructors can still write to it.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty path.
        ASSERT_FALSE(folder.path().empty());
        Log::Clear();
    }
    TempFolder folder{"prefs"};
};

TEST_F(PrefsTest, TypedValuesSurviveReopen) {
    // Quotes, a newline, a backslash and multi-byte characters: the first three must be escaped in
    // JSON, and the last must come back byte for byte.
    const std::string name = "ステージ \"1\"\n\\ end";
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.Open(folder.path()));
        prefs.SetInt("Progress", 12);
        prefs.SetInt("Lowest", INT_MIN);
        prefs.SetInt("Highest", INT_MAX);
        // 0.1 has no exact binary form, so the exact comparison after reopening passes only if the
        // text on disk carries enough digits to give back the same float.
        prefs.SetFloat("BGMVolume", 0.1f);
        prefs.SetString("Name", name);
        prefs.SetString("Empty", "");
        // A key can change type; only the latest one counts.
        prefs.SetInt("Mixed", 3);
        prefs.SetString("Mixed", "three");
        EXPECT_FALSE(prefs.LastWriteFailed());
        EXPECT_EQ(prefs.Path(), folder / "prefs.json");
    }

    Preferences reopened;
    ASSERT_TRUE(reopened.Open(folder.path()));
    EXPECT_EQ(reopened.GetInt("Progress"), 12);
    EXPECT_EQ(reopened.GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("Highest"), INT_MAX);
    EXPECT_EQ(reopened.GetFloat("BGMVolume"), 0.1f);
    EXPECT_EQ(reopened.GetString("Name"), name);
    // GetString would give an empty string for a missing key too, so HasKey is what proves that
    // the empty value was stored.
    EXPECT_TRUE(reopened.HasKey("Empty"));
    EXPECT_EQ(reopened.GetString("Mixed"), "three");

    json onDisk = json::parse(ReadFile(folder / "prefs.json"));
    // Pins the file format: each key maps to an object with a type and a value. Files already
    // saved by players depend on it.
    EXPECT_EQ(onDisk["Progress"], json({{"type", "int"}, {"value", 12}}));
    EXPECT_EQ(onDisk["BGMVolume"]["type"], "float");
    EXPECT_EQ(onDisk["Name"], json({{"type", "string"}, {"value", name}}));

    // ToJson gives plain values without the type wrappers used on disk. Comparing the whole object
    // also catches stray or missing keys, and "Mixed" must appear once, as the string.
    EXPECT_EQ(reopened.ToJson<nlohmann::json>(), json({{"Progress", 12},
                                                       {"Lowest", INT_MIN},
                                                       {"Highest", INT_MAX},
                                                       {"BGMVolume", 0.1f},
                                                       {"Name", name},
                                                       {"Empty", ""},
                                                       {"Mixed", "three"}}));
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PrefsTest, MissingKeysReadAsTheDefault) {
    Preferences prefs;
    // An in-memory store has no file behind it, which is why Path() is empty below.
    prefs.OpenInMemory();
    EXPECT_EQ(prefs.GetInt("Missing"), 0);
    EXPECT_EQ(prefs.GetInt("Missing", 5), 5);
    EXPECT_EQ(prefs.GetFloat("Missing", 0.25f), 0.25f);
    EXPECT_EQ(prefs.GetString("Missing", "none"), "none");
    EXPECT_FALSE(prefs.HasKey("Missing"));
    EXPECT_TRUE(prefs.Path().empty());
    EXPECT_TRUE(Log::Lines().empty());
}

// A known key stored with another type: converted when nothing is lost, else the default with a log line
// and a copy of the file kept, so the next save cannot overwrite the value unseen.
TEST_F(PrefsTest, OtherTypedKeysConvertWhenLosslessElseAreKeptAside) {
    // One stored entry and what both getters must return for it. The fallbacks 11 and 0.5 differ
    // from the stored numbers, so a default cannot be mistaken for a conversion.
    struct Case {
        const char* stored;  // the "Progress" entry on disk
        int asInt;           // GetInt("Progress", 11)
        float asFloat;       // GetFloat("Progress", 0.5f)
        bool keptAside;      // a wrong type, so a copy of the file is kept
    };
    // A float holds every whole number up to 16777216 (2 to the 24th) but not 16777217, so the
    // first converts and the second falls back to 0.5. In the other direction 25.5 would lose its
    // fraction and 3e9 is above INT_MAX (2147483647), so both give 11. A string is not parsed,
    // even when it holds digits.
    const std::vector<Case> cases = {
        {R"({"type": "float", "value": 25})", 25, 25.0f, false},
        {R"({"type": "float", "value": -3.0})", -3, -3.0f, false},
        {R"({"type": "int", "value": 16777216})", 16777216, 16777216.0f, false},
        {R"({"type": "float", "value": 25.5})", 11, 25.5f, true},
        {R"({"type": "float", "value": 3e9})", 11, 3e9f, true},
        {R"({"type": "int", "value": 16777217})", 16777217, 0.5f, true},
        {R"({"type": "string", "value": "25"})", 11, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new folder per case, so the count of set-aside copies belongs to this case alone.
        TempFolder here{"prefs"};
        const std::string file = std::string(R"({"Progress": )") + c.stored + "}";
        WriteBytes(here / "prefs.json", file);
        Log::Clear();
        Preferences prefs;
        ASSERT_TRUE(prefs.Open(here.path()));
        // Both getters run before anything is counted. For the stored string both of them fall
        // back, yet one copy and one log line are expected, so a key read again must not be
        // reported again.
        EXPECT_EQ(prefs.GetInt("Progress", 11), c.asInt);
        EXPECT_EQ(prefs.GetFloat("Progress", 0.5f), c.asFloat);
        const auto aside = CorruptFiles(here.path());
        if (!c.keptAside) {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(Log::Lines().empty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        // The copy is compared with the text as written, not with a re-serialised form, so it has
        // to be made from the file's own bytes.
        EXPECT_EQ(ReadFile(aside[0]), file);
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].find("\"Progress\""), std::string::npos) << Log::Lines()[0];
        EXPECT_NE(Log::Lines()[0].find(aside[0]), std::string::npos) << Log::Lines()[0];
        // The next clear writes over the key; the copy still holds what was stored.
        prefs.SetInt("Progress", 12);
        EXPECT_EQ(ReadFile(aside[0]), file);
    }
}

TEST_F(PrefsTest, DeletionsArePersisted) {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(folder.path()));
    prefs.SetInt("A", 1);
    prefs.SetString("B", "b");
    prefs.DeleteKey("A");
    {
        // Opened while the first store is still open: it can read the folder, and nothing is
        // written through it.
        Preferences reopened;
        reopened.Open(folder.path());
        EXPECT_FALSE(reopened.HasKey("A"));
        EXPECT_EQ(reopened.GetString("B"), "b");
    }
    prefs.DeleteAll();
    Preferences reopened;
    EXPECT_TRUE(reopened.Open(folder.path()));
    // After DeleteAll the folder must still open as a healthy, empty store and not count as
    // damaged.
    EXPECT_EQ(reopened.ToJson<nlohmann::json>(), json::object());
}

TEST_F(PrefsTest, OpeningAndReadingCreateNothing) {
    const std::string dataDir = folder / "data/swapshot";
    Preferences prefs;
    // A folder that does not exist yet is no error: Open returns true and the store starts empty.
    ASSERT_TRUE(prefs.Open(dataDir));
    prefs.GetInt("Progress");
    prefs.HasKey("Progress");
    // Deleting a key that was not there changes nothing, so it must not cause a save, which would
    // create the folder.
    prefs.DeleteKey("Progress");
    prefs.DeleteAll();
    // Checks the parent, so creating even the first level of "data/swapshot" would fail the test.
    EXPECT_FALSE(fs::exists(folder / "data"));

    // The first real change creates both missing folder levels and the file.
    prefs.SetInt("Progress", 1);
    EXPECT_TRUE(fs::is_regular_file(dataDir + "/prefs.json"));
}

TEST_F(PrefsTest, NonFiniteFloatIsRefusedAndTheFileStaysReadable) {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(folder.path()));
    prefs.SetFloat("Volume", 0.5f);
    // JSON has no form for NaN or infinity, so storing one would leave a file that cannot be read
    // back as a float. The store refuses the value, keeps the earlier 0.5 and logs one line per
    // refusal, two in all.
    prefs.SetFloat("Volume", NAN);
    prefs.SetFloat("Volume", INFINITY);
    EXPECT_EQ(prefs.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(Log::Lines().size(), 2u);

    Preferences reopened;
    EXPECT_TRUE(reopened.Open(folder.path()));
    EXPECT_EQ(reopened.GetFloat("Volume"), 0.5f);
}

TEST_F(PrefsTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
    {
        // This store has to be gone before the next one opens: a store that finds the folder held
        // by another leaves the temporary file alone.
        Preferences prefs;
        prefs.Open(folder.path());
        prefs.SetInt("Progress", 3);
    }
    // Cut off in the middle of a key, as an interrupted save could leave it. Loading it would
    // fail, so reading 3 below shows that the value came from prefs.json.
    WriteBytes(folder / "prefs.json.tmp", "{\"Progress\": {\"type\": \"int\", \"val");

    Preferences prefs;
    EXPECT_TRUE(prefs.Open(folder.path()));
    EXPECT_EQ(prefs.GetInt("Progress"), 3);
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
    EXPECT_TRUE(CorruptFiles(folder.path()).empty());
    EXPECT_TRUE(Log::Lines().empty());
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The bytes are a std::string because the content may include a zero byte.
struct DamagedCase {
    const char* name;
    std::string bytes;
};

class DamagedPrefsTest : public PrefsTest, public ::testing::WithParamInterface<DamagedCase> {};

// Open must return false, move the file away byte for byte, start empty and log one line naming
// both paths. The path checked for absence shows that the file was moved and not just copied.
TEST_P(DamagedPrefsTest, IsSetAsideWholeAndDefaultsAreUsed) {
    const std::string path = folder / "prefs.json";
    WriteBytes(path, GetParam().bytes);

    Preferences prefs;
    EXPECT_FALSE(prefs.Open(folder.path()));
    EXPECT_EQ(prefs.ToJson<nlohmann::json>(), json::object());
    EXPECT_FALSE(fs::exists(path));

    auto aside = CorruptFiles(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), GetParam().bytes);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find(path + " is damaged"), std::string::npos) << Log::Lines()[0];
    EXPECT_NE(Log::Lines()[0].find(aside[0]), std::string::npos) << Log::Lines()[0];

    // The next save starts a fresh file and leaves the set-aside copy alone.
    prefs.SetInt("Progress", 5);
    EXPECT_EQ(ReadFile(aside[0]), GetParam().bytes);
    Preferences reopened;
    EXPECT_TRUE(reopened.Open(folder.path()));
    // The new file holds just the new key; nothing from the damaged content is merged in, not even
    // entries that were readable.
    EXPECT_EQ(reopened.ToJson<nlohmann::json>(), json({{"Progress", 5}}));
}

// Each file breaks one rule: valid JSON, an object at the top, a type and a value per key, a known
// type, a value that fits it. For example 4294967296 is 2 to the 32nd and would wrap to 0 in a
// 32-bit int, and 1e300 is beyond the largest float, about 3.4e38. Unlike a getter that meets
// another valid type, these fail the whole load.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPrefsTest,
    ::testing::Values(DamagedCase{"Garbage", std::string("\x01\x02not json at all\xff", 19)},
                      DamagedCase{"Truncated", R"({"Progress": {"type": "int", "value": 1)"}, DamagedCase{"Empty", ""},
                      DamagedCase{"TopLevelArray", R"([{"type": "int", "value": 1}])"},
                      DamagedCase{"BareValue", R"({"Progress": 12})"},
                      DamagedCase{"MissingValue", R"({"Progress": {"type": "int"}})"},
                      DamagedCase{"StringInInt", R"({"Progress": {"type": "int", "value": "12"}})"},
                      DamagedCase{"FractionInInt", R"({"Progress": {"type": "int", "value": 1.5}})"},
                      DamagedCase{"IntOutOfRange", R"({"Progress": {"type": "int", "value": 4294967296}})"},
                      DamagedCase{"FloatOutOfRange", R"({"Volume": {"type": "float", "value": 1e300}})"},
                      DamagedCase{"UnknownType", R"({"Sound": {"type": "bool", "value": true}})"},
                      // One bad key costs the whole file: a half-loaded store would save over the rest.
                      DamagedCase{"GoodKeyThenBadKey",
                                  R"({"A": {"type": "int", "value": 1}, "B": {"type": "float", "value": "x"}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, SetAsideNeverReplacesAnEarlierCopy) {
    // Set-aside names end in the time in seconds, so the copies below must cover the second in
    // which Open runs.
    const long long now = std::time(nullptr);
    // Earlier copies for every second this test could take, so the new one needs a counter.
    for (long long second = now; second <= now + 5; ++second)
        WriteBytes(folder / ("prefs.json.corrupt-" + std::to_string(second)), "older copy");
    WriteBytes(folder / "prefs.json", "newer damage");

    Preferences prefs;
    EXPECT_FALSE(prefs.Open(folder.path()));
    auto aside = CorruptFiles(folder.path());
    // Six older copies, for now to now + 5, plus the new one.
    ASSERT_EQ(aside.size(), 7u);
    int newer = 0;
    for (const auto& copy : aside) {
        if (ReadFile(copy) == "newer damage") {
            ++newer;
            // The plain name for this second is taken, so the new copy gets the first counter
            // value as a suffix: "-1" after the seconds.
            EXPECT_EQ(copy.substr(copy.size() - 2), "-1");
        } else {
            EXPECT_EQ(ReadFile(copy), "older copy");
        }
    }
    EXPECT_EQ(newer, 1);
}

TEST_F(PrefsTest, FolderThatCannotBeCreatedFailsEachSaveWithOneLine) {
    // A regular file stands where a parent folder is needed, so creating "blocker/data" fails with
    // ENOTDIR. This works for root too, unlike a test based on permissions.
    WriteBytes(folder / "blocker", "a file where the data folder should go");
    Preferences prefs;
    // Nothing can be read there, which counts as an empty store; the trouble shows only when
    // something is saved.
    ASSERT_TRUE(prefs.Open(folder / "blocker/data"));
    prefs.SetString("Name", "kept");
    EXPECT_TRUE(prefs.LastWriteFailed());
    prefs.SetInt("Progress", 4);

    EXPECT_EQ(prefs.GetString("Name"), "kept");
    EXPECT_EQ(prefs.GetInt("Progress"), 4);
    const std::string line = SaveFailureLine(prefs.Path(), ENOTDIR);
    // Two changes, two failed saves, two identical lines: failures are not merged, and both values
    // stay readable in memory.
    EXPECT_EQ(Log::Lines(), std::vector<std::string>({line, line}));
}

// Saving in the background: each change returns at once; the file holds the latest values once the writes are done,
// at the latest when the store is flushed or destroyed, and a failed write is logged on the game's thread.
TEST_F(PrefsTest, BackgroundSavesKeepTheLatestValuesAndReportFailures) {
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.Open(folder.path()));
        prefs.SaveInBackground(true);
        // Changes come faster than the disk may follow. The test asks for the last value and not
        // for 200 separate writes, so saves may be combined.
        for (int i = 1; i <= 200; ++i) prefs.SetInt("DieCount", i);
        prefs.SetString("Name", "late");
    }  // destroyed with writes perhaps pending
    Preferences reread;
    ASSERT_TRUE(reread.Open(folder.path()));
    EXPECT_EQ(reread.GetInt("DieCount"), 200);
    EXPECT_EQ(reread.GetString("Name"), "late");
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
    // The first store was destroyed above and has let go of the folder, so this one can save.
    reread.SaveInBackground(true);
    reread.SetInt("DieCount", 201);
    reread.Flush();
    // Reads the file while the store is still open, so Flush itself must have waited for the write
    // to finish.
    EXPECT_EQ(json::parse(ReadFile(folder / "prefs.json"))["DieCount"]["value"], 201);

    WriteBytes(folder / "blocker", "a file where the data folder should go");
    Preferences blocked;
    ASSERT_TRUE(blocked.Open(folder / "blocker/data"));
    blocked.SaveInBackground(true);
    blocked.SetString("Name", "kept");
    // No Flush comes first, so this call has to account for the save just queued; otherwise the
    // result would depend on timing. The single log line is expected by then too.
    EXPECT_TRUE(blocked.LastWriteFailed());
    EXPECT_EQ(blocked.GetString("Name"), "kept");
    EXPECT_EQ(Log::Lines(), std::vector<std::string>({SaveFailureLine(blocked.Path(), ENOTDIR)}));
}

// Makes every regular file write past limit bytes fail with EFBIG, as a full disk would stop a save midway.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, write returns EFBIG instead.
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        // Lowers just the soft limit. The hard limit stays, so an unprivileged process can raise
        // the soft one again in the destructor.
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit before the handler, so the signal is still ignored for as long as the low
    // limit applies. Both settings belong to the whole process, so keep the scope of an instance
    // short.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t previousHandler_;
};

// Each write goes through a temporary file of its own: one another writer has under way (the old shared name, or
// another process's) is never truncated or renamed into place.
TEST_F(PrefsTest, AWriteNeverTouchesAnotherWritersTemporaryFile) {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(folder.path()));
    // Written after Open, because opening removes a leftover prefs.json.tmp. From here on the
    // files stand for saves under way.
    for (const char* name : {"prefs.json.tmp", "prefs.json.1-1.tmp"}) WriteBytes(folder / name, "another writer's");
    prefs.SetInt("Progress", 12);
    // Returns 0 on success. The same helper writes files other than the preferences, so it must
    // follow the same rule about temporary names.
    ASSERT_EQ(engine::ReplaceFileAtomically(folder.path(), folder / "replay.txt", "mine"), 0);
    for (const char* name : {"prefs.json.tmp", "prefs.json.1-1.tmp"})
        EXPECT_EQ(ReadFile(folder / name), "another writer's") << name;
    EXPECT_EQ(ReadFile(folder / "replay.txt"), "mine");
    Preferences reopened;
    reopened.Open(folder.path());
    EXPECT_EQ(reopened.GetInt("Progress"), 12);
}

TEST_F(PrefsTest, SaveCutShortKeepsTheOldFileWhole) {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(folder.path()));
    prefs.SetString("Stage", "short");
    const std::string before = ReadFile(prefs.Path());
    // 200000 characters against a limit of 8192 bytes: the save starts, then fails partway, which
    // is the moment under test. The short value saved before fits easily.
    const std::string longCode(200000, 'x');
    {
        // The limit covers this one save and ends with the block, so the retry further down can
        // succeed.
        FileSizeLimit limit(8192);
        prefs.SetString("Stage", longCode);
    }
    EXPECT_TRUE(prefs.LastWriteFailed());
    EXPECT_EQ(Log::Lines(), std::vector<std::string>({SaveFailureLine(prefs.Path(), EFBIG)}));
    EXPECT_EQ(prefs.GetString("Stage"), longCode);
    // Memory has the new value while the file is unchanged to the byte: the failed write went to a
    // temporary file that was not renamed into place.
    EXPECT_EQ(ReadFile(prefs.Path()), before);
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));

    // Setting the same value again must retry, since the disk is behind memory.
    prefs.SetString("Stage", longCode);
    EXPECT_FALSE(prefs.LastWriteFailed());
    Preferences reopened;
    reopened.Open(folder.path());
    EXPECT_EQ(reopened.GetString("Stage"), longCode);
}

class ReadOnlyFolderTest : public PrefsTest {
protected:
    void SetUp() override {
        // The base must run first: it checks the folder and clears the log. Skipping here also
        // keeps the test body from running.
        PrefsTest::SetUp();
        if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    }
};

TEST_F(ReadOnlyFolderTest, SaveLogsAndKeepsTheValueInMemory) {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(folder.path()));
    prefs.SetInt("Progress", 1);
    // Mode 0500 allows listing and reading but not creating entries. The save needs a new
    // temporary file in the folder, so it fails with EACCES although prefs.json itself may be
    // writable.
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);

    prefs.SetInt("Progress", 2);
    EXPECT_TRUE(prefs.LastWriteFailed());
    EXPECT_EQ(prefs.GetInt("Progress"), 2);
    EXPECT_EQ(Log::Lines(), std::vector<std::string>({SaveFailureLine(prefs.Path(), EACCES)}));
    // The disk still holds the last value that was saved, 1, while memory holds 2.
    EXPECT_EQ(json::parse(ReadFile(prefs.Path()))["Progress"]["value"], 1);

    ASSERT_EQ(chmod(folder.path().c_str(), 0700), 0);
    // Memory already holds 2, so a store that skipped unchanged values without looking at the last
    // failure would leave 1 on disk.
    prefs.SetInt("Progress", 2);
    EXPECT_FALSE(prefs.LastWriteFailed());
    Preferences reopened;
    reopened.Open(folder.path());
    EXPECT_EQ(reopened.GetInt("Progress"), 2);
}

TEST_F(ReadOnlyFolderTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
    const std::string path = folder / "prefs.json";
    WriteBytes(path, "{\"Progress\": ");
    // Renaming a file needs write permission on its folder, so the damaged file can be read here
    // but not moved aside.
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);

    Preferences prefs;
    EXPECT_FALSE(prefs.Open(folder.path()));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("could not be set aside"), std::string::npos) << Log::Lines()[0];
    prefs.SetInt("Progress", 7);
    // The store must refuse this save, since the damaged file is still in place and writing would
    // destroy the one copy of it. The refusal adds the second log line.
    EXPECT_TRUE(prefs.LastWriteFailed());
    EXPECT_EQ(Log::Lines().size(), 2u);
    EXPECT_EQ(ReadFile(path), "{\"Progress\": ");

    // Once the folder is writable again, the first save moves the damaged file aside before writing.
    ASSERT_EQ(chmod(folder.path().c_str(), 0700), 0);
    prefs.SetInt("Progress", 8);
    EXPECT_FALSE(prefs.LastWriteFailed());
    auto aside = CorruptFiles(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), "{\"Progress\": ");
    Preferences reopened;
    EXPECT_TRUE(reopened.Open(folder.path()));
    EXPECT_EQ(reopened.GetInt("Progress"), 8);
}

// Long enough that one save takes several write calls, so a kill can land in the middle of one.
std::string Payload(int counter) {
    return std::string(20000, static_cast<char>('a' + counter % 26)) + std::to_string(counter);
}

// Forks a child that saves in a tight loop, kills it at a random moment, then checks the file,
// fifty times on one folder. Each child goes on from what the one before it left on disk.
TEST_F(PrefsTest, KilledWhileSavingLeavesACompleteFile) {
    {
        // Gives the first child a complete file to start from. The store is destroyed before the
        // first fork, so the folder is free.
        Preferences seed;
        seed.Open(folder.path());
        seed.SetString("Payload", Payload(0));
        seed.SetInt("Counter", 0);
    }
    std::mt19937 random(std::random_device{}());
    // Up to 30 milliseconds, so kills fall at many points: before the child has opened the store,
    // within a save or between two saves.
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    int lastCounter = 0;
    for (int round = 0; round < 50; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // If the test process itself dies, the kernel kills the child too, so no stray process
            // keeps writing to the folder.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            Preferences prefs;
            prefs.Open(folder.path());
            int counter = prefs.GetInt("Counter");
            // Bounded, so a child whose kill never comes still ends.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) {
                ++counter;
                prefs.SetString("Payload", Payload(counter));
                prefs.SetInt("Counter", counter);
            }
            // Leaves without running destructors or exit handlers, so the child does not go on as
            // a second copy of the test program.
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone. Before that it could still be writing, and it
        // would still hold the folder.
        waitpid(child, &status, 0);

        // With exceptions off, a parse failure gives a discarded value instead of a throw. This
        // runs before Open, which would move a damaged file away.
        ASSERT_FALSE(json::parse(ReadFile(folder / "prefs.json"), nullptr, false).is_discarded()) << "round " << round;
        Preferences check;
        ASSERT_TRUE(check.Open(folder.path())) << "round " << round << ": " << Log::Lines().back();
        int counter = check.GetInt("Counter", -1);
        // A completed save must not be undone by a later kill, so the counter may stay the same or
        // grow but not fall.
        EXPECT_GE(counter, lastCounter) << "round " << round;
        // The payload is saved just before its counter, so it may be one ahead.
        const std::string payload = check.GetString("Payload");
        // Killed between the two saves, the file can hold counter 7 with Payload(8). Any other
        // pairing means a lost or mixed save.
        EXPECT_TRUE(payload == Payload(counter) || payload == Payload(counter + 1)) << "round " << round;
        lastCounter = counter;
    }
    // Without this the test could pass with every child killed before its first save.
    EXPECT_GT(lastCounter, 0);
    EXPECT_TRUE(CorruptFiles(folder.path()).empty());
    EXPECT_TRUE(Log::Lines().empty());
}

}  // namespace

namespace {

// A second copy of the game on one folder: the first keeps it; the second saves nothing, leaves the first's
// temporary file alone, and says so once.
TEST_F(PrefsTest, SecondStoreOnAHeldFolderRunsWithSavingOff) {
    Preferences first;
    ASSERT_TRUE(first.Open(folder.path()));
    first.SetInt("Progress", 12);
    // Written after the first store opened, since that open would have removed it.
    WriteBytes(folder / "prefs.json.tmp", "a save under way");

    Preferences second;
    // Open still succeeds: a held folder can be read, so the second copy plays on with the stored
    // values.
    EXPECT_TRUE(second.Open(folder.path()));
    EXPECT_TRUE(second.SavingOff());
    EXPECT_FALSE(first.SavingOff());
    EXPECT_EQ(second.GetInt("Progress"), 12);
    EXPECT_EQ(ReadFile(folder / "prefs.json.tmp"), "a save under way");
    second.SetInt("Progress", 11);
    second.DeleteAll();
    // Two changes, still one line in all: the store reports that saving is off once, not per
    // refused save.
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("saving off"), std::string::npos) << Log::Lines()[0];

    Preferences reader;  // opened once the first copy lets go
    // Switching to memory makes the first store let go of the folder, so the reader can take it
    // while the second store is still alive.
    first.OpenInMemory();
    ASSERT_TRUE(reader.Open(folder.path()));
    EXPECT_FALSE(reader.SavingOff());
    // Neither the second store's 11 nor its DeleteAll reached the disk.
    EXPECT_EQ(reader.GetInt("Progress"), 12);
}

// A folder made by the first save is taken then, so a copy that started before it cannot write over it.
TEST_F(PrefsTest, FolderMadeByTheFirstSaveIsHeldFromThen) {
    const std::string data = folder / "new";
    // The folder does not exist yet, so neither store can hold it and both open normally.
    Preferences first, second;
    EXPECT_TRUE(first.Open(data));
    EXPECT_TRUE(second.Open(data));
    // This save creates the folder and takes it. The second store's save on the next line then
    // finds it held and turns its own saving off.
    first.SetInt("Progress", 12);
    second.SetInt("Progress", 11);
    EXPECT_TRUE(second.SavingOff());
    Preferences reader;
    first.OpenInMemory();
    ASSERT_TRUE(reader.Open(data));
    EXPECT_EQ(reader.GetInt("Progress"), 12);
}

// Whatever stands where prefs.json should be, opening never blocks or reads without end; a file that is
// no regular file is set aside and the next save writes a real one.
TEST_F(PrefsTest, PrefsThatIsNoRegularFileIsSetAsideWithoutBlocking) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // Opening a fifo for reading waits for a writer, and /dev/zero has no end, so a plain open and
    // read would hang on either. A directory can be opened but not read as a file.
    const std::vector<Case> cases = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
        {"directory", [](const std::string& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder here{"prefs"};
        c.make(here / "prefs.json");
        Log::Clear();
        Preferences prefs;
        EXPECT_FALSE(prefs.Open(here.path()));
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].find("is damaged"), std::string::npos) << Log::Lines()[0];
        // Counts by name alone, because reading the moved fifo or link here would hang the test
        // itself.
        EXPECT_EQ(CorruptFiles(here.path()).size(), 1u);
        prefs.SetInt("Progress", 12);
        // symlink_status does not follow links, so a link left in place would not pass as a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(here / "prefs.json")));
    }
}

}  // namespace
