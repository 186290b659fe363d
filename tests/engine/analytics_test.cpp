/*
 * Checks how an analytics sink records events: each Send adds one JSON line holding an event name,
 * params and a time to analytics.jsonl in the data folder, and the sink keeps its own copy of what
 * it was sent. The tests drive a sink through Open, Send and then the file, comparing what is on
 * disk with Events, Path, LastSendFailed and the process-wide log. They cover successive runs
 * sharing a file, a half-written last line, paths that cannot be written, and writing in the
 * background. Each test works in its own temporary folder.
 */
#include "engine/analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"
#include "support/run_game.h"

namespace fs = std::filesystem;
using engine::Analytics;
using engine::Log;
using nlohmann::json;
using swapshot::test::TempFolder;

namespace {

// A missing file gives an empty list, and the newline ending the last line adds no empty entry, so
// the size equals the number of lines written.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Wall-clock seconds, because the tests bracket the "time" stored in events between two of these
// readings.
double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test builds paths from
        // an empty folder name.
        ASSERT_FALSE(folder.path().empty());
        Log::Clear();
    }
    TempFolder folder{"analytics"};
};

TEST_F(AnalyticsTest, EventsAppendAsLinesInOrder) {
    const std::string dataDir = folder / "data";
    const double before = Now();
    Analytics sink;
    ASSERT_TRUE(sink.Open(dataDir));
    // Open alone leaves the disk untouched; the folder appears with the first event.
    EXPECT_FALSE(fs::exists(dataDir));

    sink.Send("StageClear", {{"firstTime", true}, {"usedHint", false}});
    sink.Send("Title", {});
    sink.Send("Quit", {{"saved", true}});
    const double after = Now();

    auto lines = ReadLines(dataDir + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    std::vector<json> parsed;
    for (const auto& line : lines) parsed.push_back(json::parse(line));
    EXPECT_EQ(parsed[0]["event"], "StageClear");
    EXPECT_EQ(parsed[0]["params"], json({{"firstTime", true}, {"usedHint", false}}));
    EXPECT_EQ(parsed[1]["event"], "Title");
    EXPECT_EQ(parsed[1]["params"], json::object());
    EXPECT_EQ(parsed[2]["event"], "Quit");
    // Each time becomes the lower bound for the next, so the chain is before <= first <= second <=
    // third <= after.
    double previous = before;
    for (const auto& event : parsed) {
        ASSERT_TRUE(event["time"].is_number_float());
        EXPECT_GE(event["time"].get<double>(), previous);
        previous = event["time"].get<double>();
    }
    EXPECT_LE(previous, after);
    EXPECT_EQ(sink.Events<nlohmann::json>(), parsed);

    // A later run appends; it never truncates what earlier runs recorded.
    Analytics nextRun;
    nextRun.Open(dataDir);
    nextRun.Send("Title", {});
    auto grown = ReadLines(dataDir + "/analytics.jsonl");
    ASSERT_EQ(grown.size(), 4u);
    // Only the first three lines are compared; the size assertion above keeps the three-iterator
    // form from reading past the end of grown.
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), grown.begin()));
    // Events holds what this sink was sent, not the four lines now in the file.
    EXPECT_EQ(nextRun.Events<nlohmann::json>().size(), 1u);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(AnalyticsTest, InMemorySinkWritesNoFile) {
    Analytics sink;
    sink.OpenInMemory();
    sink.Send("Title", {{"a", true}});
    ASSERT_EQ(sink.Events<nlohmann::json>().size(), 1u);
    EXPECT_EQ(sink.Events<nlohmann::json>()[0]["params"]["a"], true);
    EXPECT_TRUE(sink.Path().empty());
    EXPECT_FALSE(sink.LastSendFailed());
}

TEST_F(AnalyticsTest, TornLastLineDoesNotSwallowTheNextEvent) {
    const std::string path = folder / "analytics.jsonl";
    // The temporary stream closes at the end of this statement, so the text, with no final
    // newline, is on disk before the sink opens.
    std::ofstream(path) << "{\"event\":\"Old\",\"params\":{},\"time\":1.0}\n{\"event\":\"Tor";

    Analytics sink;
    sink.Open(folder.path());
    sink.Send("New", {});
    auto lines = ReadLines(path);
    // Old, the torn piece and New: the middle line is not parsed, since it is not valid JSON.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[0])["event"], "Old");
    EXPECT_EQ(json::parse(lines[2])["event"], "New");
}

TEST_F(AnalyticsTest, FailedWritesAreLoggedEachTimeAndKeptInMemory) {
    struct Case {
        const char* what;
        std::string dataDir;
        int err;
    };
    std::ofstream(folder / "blocker") << "a file where the data folder should go";
    // A directory bearing the log file's own name makes opening it for writing fail with EISDIR.
    fs::create_directories(folder / "taken/analytics.jsonl");
    for (const Case& c :
         {Case{"folder is a file", folder / "blocker", ENOTDIR}, Case{"file is a folder", folder / "taken", EISDIR}}) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        Analytics sink;
        EXPECT_FALSE(sink.Open(c.dataDir));
        sink.Send("Title", {});
        sink.Send("Quit", {});
        EXPECT_TRUE(sink.LastSendFailed());
        EXPECT_EQ(sink.Events<nlohmann::json>().size(), 2u);
        const std::string line = "Analytics: could not write " + sink.Path() + ": " + std::strerror(c.err);
        // Two sends give exactly two lines, so the failed Open adds none of its own.
        EXPECT_EQ(Log::Lines(), std::vector<std::string>({line, line}));
    }
}

// Written in the background, every event still lands once, whole and in the order sent, across two sinks (runs)
// one after the other; a failure is still one log line per event, said on the game's thread by Flush.
TEST_F(AnalyticsTest, BackgroundWritesKeepEveryEventInOrderAndReportFailures) {
    const std::string dataDir = folder / "data";
    for (int run = 0; run < 2; ++run) {
        Analytics sink;
        sink.WriteInBackground(true);
        ASSERT_TRUE(sink.Open(dataDir));
        // Numbering runs on across sinks: run 1 starts at Event40 and ends at Event79, matching
        // the index i in the check below.
        for (int i = 0; i < 40; ++i) sink.Send("Event" + std::to_string(run * 40 + i), {{"odd", i % 2 == 1}});
    }  // the sink waits for its writes as it goes
    const auto lines = ReadLines(dataDir + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 80u);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(json::parse(lines[i])["event"], "Event" + std::to_string(i));

    std::ofstream(folder / "blocker") << "a file where the data folder should go";
    Analytics blocked;
    blocked.WriteInBackground(true);
    blocked.Open(folder / "blocker");
    blocked.Send("Title", {});
    blocked.Send("Quit", {});
    EXPECT_TRUE(blocked.LastSendFailed());
    const std::string line = "Analytics: could not write " + blocked.Path() + ": " + std::strerror(ENOTDIR);
    // The log was not cleared after the first half, so this also shows that the 80 good writes
    // logged nothing.
    EXPECT_EQ(Log::Lines(), std::vector<std::string>({line, line}));
}

}  // namespace
