// Hostile and careless input against the real game, headless, one row each: far coordinates, files that are not
// files, a data folder another copy holds or that cannot be written, leftovers of killed writers, odd command
// lines. Every row must end by itself (a stuck run is killed after a minute and fails), and says what the
// player or author is told and what is left on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using swapshot::test::GameRun;
using swapshot::test::Quoted;
using swapshot::test::ReadFile;
using swapshot::test::RunGame;
using swapshot::test::TempFolder;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file and folder under `root`, relative to it.
std::vector<std::string> Listing(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        names.push_back(fs::relative(it->path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Replay(const std::string& id) { return std::string(SWAPSHOT_TEST_DIR) + "/replays/" + id + ".txt"; }

struct Outcome {
    int status = -1;
    std::string err;
    nlohmann::json dump;  // null when the run wrote none
    fs::path dir, data;
    bool Logged(const std::string& text) const {
        if (!dump.is_object()) return false;
        for (const auto& line : dump["log"])
            if (line.get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }
    bool Loaded(const std::string& scene) const {
        if (!dump.is_object()) return false;
        for (const auto& load : dump["scenesLoaded"])
            if (load["name"] == scene) return true;
        return false;
    }
};

struct Hostile {
    const char* name;
    // Sets up the run's folder (`dir`, with the data folder `dir`/data): stage files, scripts, things in the way.
    std::function<void(const fs::path& dir)> prepare;
    // After --headless --data-dir; "DIR" stands for the run's folder.
    std::string args;
    int status;
    std::function<void(const Outcome&)> check;
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

class HostileInput : public ::testing::TestWithParam<Hostile> {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }
    void TearDown() override {
        if (lock >= 0) close(lock);
    }

    Outcome Run(std::string args) {
        for (size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir.path().string());
        const GameRun run = RunGame("--headless --data-dir " + Quoted(dir / "data") + " " + args, dir.path(), "", 60);
        Outcome out;
        out.status = run.status;
        out.err = run.err;
        out.dump = run.dump;
        out.dir = dir.path();
        out.data = dir / "data";
        return out;
    }

    TempFolder dir{"hostile"};
    int lock = -1;
};

TEST_P(HostileInput, EndsAndTellsWhatHappened) {
    const Hostile& c = GetParam();
    if (c.prepare) c.prepare(dir);
    if (std::string(c.name).find("second copy") != std::string::npos) {
        // Another copy of the game holds the data folder as the game locks it.
        lock = open((dir / "data").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    }
    const Outcome out = Run(c.args);
    ASSERT_NE(out.status, 124) << "the run had to be killed: it was stuck\n" << out.err;
    EXPECT_EQ(out.status, c.status) << out.err;
    if (c.check) c.check(out);
}

// A one-shot clear of stage 11: the player enters the hole at about frame 305 and the Clear scene loads at 434.
const std::string kOneShot = "200 tapw 5 0\n";

const Hostile kHostile[] = {
    {"far player and a tap",
     [](const fs::path& d) {
         WriteFile(d / "far.txt", "0 5444044442 0 0\n3 5 0 0");
         WriteFile(d / "in.txt", "30 tap 640 360\n60 tap 300 300\n");
     },
     "--stage-file DIR/far.txt --input DIR/in.txt --frames 90", 0,
     [](const Outcome& o) {
         EXPECT_TRUE(
             o.Logged("DecodeStage: line 1: ArgumentOutOfRangeException: the place (5.444044E+09, 0) is "
                      "outside the playable range, -10000 to 10000 in x and in y"))
             << o.dump["log"].dump();
         EXPECT_NE(o.err.find("far.txt:1: "), std::string::npos) << o.err;
     }},
    {"bodies at the ends of the float range",
     [](const fs::path& d) {
         WriteFile(d / "huge.txt", "0 -5 0 0\n2 3.4e38 3.4e38 0\n2 -3.4e38 -3.4e38 0\n3 5 0 0");
         WriteFile(d / "in.txt", "150 tapw 5 0\n200 tapw 0 3\n");
     },
     "--stage-file DIR/huge.txt --input DIR/in.txt --frames 300", 0,
     [](const Outcome& o) {
         EXPECT_TRUE(o.Logged("DecodeStage: line 2: ArgumentOutOfRangeException: the place (3.4E+38, 3.4E+38)"));
         EXPECT_FALSE(o.Loaded("Clear")) << "the stage never clears itself";
     }},
    {"a FIFO as the best replay",
     [](const fs::path& d) {
         fs::create_directories(d / "data" / "replays");
         ASSERT_EQ(mkfifo((d / "data" / "replays" / "11-best.txt").c_str(), 0644), 0);
     },
     "--stage 11 --input " + Replay("11") + " --frames 500", 0,
     [](const Outcome& o) {
         const fs::path best = o.data / "replays" / "11-best.txt";
         EXPECT_TRUE(fs::is_regular_file(best)) << "the clear's replay took the FIFO's place";
         EXPECT_EQ(ReadFile(best).rfind("# best clear of stage 11: ", 0), 0u);
     }},
    {"a second copy, saving off",
     [](const fs::path& d) { WriteFile(d / "data" / "prefs.json.4242-1.tmp", "{\"half\": "); },
     "--stage 11 --input " + Replay("11") + " --frames 500", 0,
     [](const Outcome& o) {
         EXPECT_TRUE(o.Loaded("Clear"));
         EXPECT_NE(o.err.find("saving off"), std::string::npos) << o.err;
         // Nothing of the data folder is written: no replay, no event, no preference; not even another
         // writer's temporary file is touched.
         EXPECT_EQ(Listing(o.data), std::vector<std::string>{"prefs.json.4242-1.tmp"});
         EXPECT_FALSE(o.dump["events"].empty()) << "events are still counted in memory";
     }},
    {"a file where the replays folder goes",
     [](const fs::path& d) { WriteFile(d / "data" / "replays", "not a folder"); },
     "--stage 11 --input " + Replay("11") + " --frames 500", 0,
     [](const Outcome& o) {
         EXPECT_TRUE(o.Logged("Replay: could not write " + (o.data / "replays" / "11-best.txt").string() + ": "))
             << o.dump["log"].dump();
         EXPECT_EQ(o.dump["prefs"]["Progress"], 12) << "the progress is saved all the same";
     }},
    {"a folder where the best replay goes",
     [](const fs::path& d) { fs::create_directories(d / "data" / "replays" / "11-best.txt" / "inside"); },
     "--stage 11 --input " + Replay("11") + " --frames 500", 0,
     [](const Outcome& o) {
         EXPECT_TRUE(o.Logged("Replay: could not write " + (o.data / "replays" / "11-best.txt").string() + ": "))
             << o.dump["log"].dump();
         EXPECT_TRUE(fs::is_regular_file(o.data / "replays" / "11-last.txt"));
     }},
    {"leftovers of killed writers",
     [](const fs::path& d) {
         WriteFile(d / "data" / "prefs.json.tmp", "{");
         WriteFile(d / "data" / "prefs.json.31-2.tmp", "{");
         WriteFile(d / "data" / "replays" / "11-best.txt.77-1.tmp", "# best clear of stage 11: 1 sh");
         WriteFile(d / "data" / "replays" / "notes.txt", "mine");
     },
     "--frames 5", 0,
     [](const Outcome& o) {
         const std::vector<std::string> left = Listing(o.data);
         for (const std::string& name : left) EXPECT_FALSE(name.ends_with(".tmp")) << name;
         EXPECT_NE(std::find(left.begin(), left.end(), "replays/notes.txt"), left.end());
     }},
    {"a record stored without its replay", [](const fs::path& d) { WriteFile(d / "in.txt", kOneShot); },
     // Stopped between entering the hole and the Clear scene, as a kill there would.
     "--stage 11 --input DIR/in.txt --frames 380", 0,
     [](const Outcome& o) {
         ASSERT_FALSE(o.Loaded("Clear"));
         EXPECT_EQ(o.dump["prefs"]["FewestShots11"], 1);
         EXPECT_EQ(ReadFile(o.data / "replays" / "11-best.txt").rfind("# best clear of stage 11: 1 shot, ", 0), 0u);
     }},
    {"1,998 shooters",
     [](const fs::path& d) {
         // Oni (catalogue index 9) in a column facing open space, the player and the hole at the range's ends.
         std::string code = "0 -10000 0 0\n3 10000 0 0";
         for (int i = 0; i < 1998; ++i) code += "\n9 0 " + std::to_string(i) + " 0";
         WriteFile(d / "oni.txt", code);
     },
     // 20 s: each Oni has fired ten bullets, none of which meets anything.
     "--stage-file DIR/oni.txt --frames 1200", 0,
     [](const Outcome& o) {
         int bullets = 0;
         for (const auto& object : o.dump["objects"]) bullets += object["name"] == "Bullet";
         EXPECT_GT(bullets, 400);
         EXPECT_LE(bullets, 512) << "at most 512 in flight";
     }},
    {"an empty stage file name", nullptr, "--stage-file '' --frames 5", 2,
     [](const Outcome& o) { EXPECT_NE(o.err.find("--stage-file needs a file or folder name"), std::string::npos); }},
    {"a frame number past any count",
     [](const fs::path& d) { WriteFile(d / "in.txt", "99999999999999999999 tap 1 1\n"); },
     "--input DIR/in.txt --frames 5", 2,
     [](const Outcome& o) {
         EXPECT_NE(o.err.find("in.txt:1: frame 99999999999999999999 is too large"), std::string::npos) << o.err;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(kHostile), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
