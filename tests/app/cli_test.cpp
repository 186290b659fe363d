// The command line, run as a person or a script would: the real binary (headless, but for one window run), with
// its own data folder in a temporary directory.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "stagecode/share_code.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using swapshot::test::ReadFile;

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string Fixture(const std::string& relative) { return std::string(SWAPSHOT_TEST_DIR) + "/fixtures/" + relative; }

int LineOf(const std::string& text, const std::string& needle) {
    const size_t at = text.find(needle);
    if (at == std::string::npos) return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using RunResult = swapshot::test::GameRun;

class CliTest : public ::testing::Test {
protected:
    // Runs the game headless with this test's data folder and the given further arguments.
    RunResult Run(const std::string& args) { return RunWith("", "--headless " + args); }

    // Runs the game with these environment settings and arguments, stopped after a minute should it not end
    // by itself.
    RunResult RunWith(const std::string& env, const std::string& args) {
        return swapshot::test::RunGame("--data-dir " + swapshot::test::Quoted(dataDir) + " " + args, dir, env, 60);
    }

    swapshot::test::TempFolder dir{"cli"};
    const fs::path dataDir = dir / "data";
};

// Templates nested 20,000 deep (each the child of the one before) stop the game like any damaged asset.
TEST_F(CliTest, DeeplyNestedTemplateIsAStartUpError) {
    const fs::path assets = dir / "assets";
    fs::copy(std::string(SWAPSHOT_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "{\"name\": \"n\", \"children\": [\n";
    deep += "{}";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    WriteFile(assets / "templates/Deep.json", deep);
    RunResult r = Run("--frames 3 --assets '" + assets.string() + "'");
    EXPECT_EQ(r.status, 2);
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find((assets / "templates/Deep.json").string() + ":"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("nested"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(dataDir));
}

// Objects of the dump at exactly this path.
std::vector<nlohmann::json> ObjectsAt(const nlohmann::json& dump, const std::string& path) {
    std::vector<nlohmann::json> out;
    for (auto& o : dump.at("objects"))
        if (o.at("path") == path) out.push_back(o);
    return out;
}

// Checks a --frame-times file: one line per frame played, "FRAME WORK_MS PRESENT_MS", frames counted from 1, times
// in milliseconds with three decimals, the work never longer than the time between pictures.
void ExpectFrameTimes(const fs::path& file, int frames) {
    const auto lines = Lines(ReadFile(file));
    ASSERT_EQ(static_cast<int>(lines.size()), frames);
    const std::regex format(R"((\d+) (\d+\.\d{3}) (\d+\.\d{3}))");
    for (int i = 0; i < frames; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, format)) << "line " << i + 1 << ": " << lines[i];
        EXPECT_EQ(std::stoi(m[1]), i + 1) << lines[i];
        EXPECT_LE(std::stod(m[2]), std::stod(m[3]) + 0.0015) << lines[i];
    }
}

// A window run plays its input script as a headless one does, "quit" included, and opens with no usable sound
// driver: the game falls back to the dummy one. Both kinds of run log their frame times when asked.
TEST_F(CliTest, AWindowRunFollowsItsScriptAndOpensWithoutASoundDriver) {
    const fs::path script = dir / "script.txt", times = dir / "times.txt";
    // The shot goes up into the title's sky, where nothing shifts: a slow machine's long frames must not carry
    // the player into a hole before the quit.
    WriteFile(script, "30 tapw 0 12\n90 quit\n");
    const RunResult r = RunWith("SDL_AUDIODRIVER=no-such-driver",
                                "--input '" + script.string() + "' --frame-times '" + times.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectFrameTimes(times, 89);
    ASSERT_EQ(Run("--frames 7 --frame-times '" + times.string() + "'").status, 0);
    ExpectFrameTimes(times, 7);
    EXPECT_NE(r.err.find("trying the dummy driver"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("playing silently"), std::string::npos) << r.err;
    const nlohmann::json& d = r.dump;
    EXPECT_EQ(d["frame"], 89);
    EXPECT_EQ(d["scene"], "Title");
    std::set<std::string> sounds;
    for (const auto& s : d["sounds"]) sounds.insert(s["name"].get<std::string>());
    EXPECT_TRUE(sounds.count("bullet")) << d["sounds"].dump();  // the scripted tap fired
}

// The window opens as the player left it: the size of the last run unless the command line gives one, and full
// screen when it was.
TEST_F(CliTest, TheWindowOpensAsItWasLeft) {
    const fs::path script = dir / "quit.txt";
    WriteFile(script, "5 quit\n");
    auto prefs = [&] { return nlohmann::json::parse(ReadFile(dataDir / "prefs.json")); };
    const std::string quit = "--input '" + script.string() + "'";
    ASSERT_EQ(RunWith("SDL_AUDIODRIVER=dummy", quit + " --width 1000 --height 600").status, 0);
    EXPECT_EQ(prefs()["WindowWidth"]["value"], 1000);
    EXPECT_EQ(prefs()["WindowHeight"]["value"], 600);
    EXPECT_EQ(prefs()["WindowFullScreen"]["value"], 0);
    // No size given: the window is the one left, and it is left so again.
    ASSERT_EQ(RunWith("SDL_AUDIODRIVER=dummy", quit).status, 0);
    EXPECT_EQ(prefs()["WindowWidth"]["value"], 1000);
    EXPECT_EQ(prefs()["WindowHeight"]["value"], 600);
    // Full screen at the close: the next start is full screen, and the windowed size stays remembered.
    nlohmann::json p = prefs();
    p["WindowFullScreen"] = {{"type", "int"}, {"value", 1}};
    WriteFile(dataDir / "prefs.json", p.dump());
    ASSERT_EQ(RunWith("SDL_AUDIODRIVER=dummy", quit + " --width 800 --height 450").status, 0);
    EXPECT_EQ(prefs()["WindowFullScreen"]["value"], 1);
    EXPECT_EQ(prefs()["WindowWidth"]["value"], 1000) << "full screen keeps the windowed size as it was";
}

TEST_F(CliTest, HelpAndVersionExitCleanly) {
    RunResult help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--stage-file"), std::string::npos) << help.out;
    RunResult version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("swapshot ") + SWAPSHOT_VERSION + "\n");
    EXPECT_FALSE(fs::exists(dataDir));
}

TEST_F(CliTest, StartUpErrorsExitWithOneLineNamingTheCulprit) {
    const std::string missing = (dir / "missing.txt").string();
    const std::string folder = dir.string(), fifo = (dir / "fifo").string(), huge = (dir / "huge.txt").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::resize_file((WriteFile(huge, "0 0 0 0\n"), huge), 64ull * 1024 * 1024);
    WriteFile(dir / "negative.txt", "-5 tap 10 10\n");
    WriteFile(dir / "fraction.txt", "# tap\n200.5 tap 10 10\n");
    WriteFile(dir / "nonsense.txt", "5 key Escape\n6 key ctrl+Z\n6 key Left Ctrl\n7 key Nonsense\n");
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"--frobnicate", {"--frobnicate"}},
        {"--stage-file '" + missing + "'", {missing}},
        {"--input '" + missing + "'", {missing}},
        {"--stage 19", {"19"}},
        {"--scene Nope", {"--scene Nope"}},
        {"--input '" + folder + "'", {"--input", "directory"}},
        {"--data-dir ''", {"--data-dir"}},
        {"--stage-file '" + folder + "'", {"--stage-file", "directory"}},
        {"--stage-file '" + fifo + "'", {"--stage-file", "pipe"}},
        {"--stage-file /dev/zero", {"--stage-file", "device"}},
        {"--stage-file '" + huge + "'", {"--stage-file", "larger than 4 MB"}},
        {"--input '" + (dir / "negative.txt").string() + "'", {"negative.txt:1:", "-5 is a negative frame"}},
        {"--input '" + (dir / "fraction.txt").string() + "'", {"fraction.txt:2:", "not a whole frame number"}},
        {"--input '" + (dir / "nonsense.txt").string() + "'", {"nonsense.txt:4:", "unknown key \"Nonsense\""}},
        {"--dump '" + (dir / "no/such/dump.json").string() + "'", {"--dump", "does not exist"}},
        {"--screenshot '" + folder + "'", {"--screenshot", "directory"}},
        {"--frame-times '" + folder + "'", {"--frame-times", "directory"}},
    };
    for (auto& [args, named] : cases) {
        SCOPED_TRACE(args);
        RunResult r = Run("--frames 2 " + args);
        EXPECT_EQ(r.status, 2);
        const auto lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        for (auto& word : named) EXPECT_NE(lines[0].find(word), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(dataDir));
    }
}

// Text from outside the game that is not UTF-8 (here a stage code holding one byte 0xFF) still leaves in the
// dump, with the stray byte replaced.
TEST_F(CliTest, DumpIsWrittenWhateverBytesTheStageCodeHolds) {
    const fs::path stage = dir / "ff.txt", dumpFile = dir / "dump.json";
    WriteFile(stage, "\xFF");
    RunResult r = Run("--frames 3 --stage-file '" + stage.string() + "' --dump '" + dumpFile.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json dump = nlohmann::json::parse(ReadFile(dumpFile));
    bool replaced = false;
    for (auto& line : dump.at("log")) replaced |= line.get<std::string>().find("\xEF\xBF\xBD") != std::string::npos;
    EXPECT_TRUE(replaced) << dump.at("log").dump();
}

// Editors on some systems start a text file with a byte-order mark: stage codes, input scripts and JSON
// assets read the same with one as without.
TEST_F(CliTest, ByteOrderMarkIsSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    const fs::path assets = dir / "assets";
    fs::copy(std::string(SWAPSHOT_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    for (const char* file : {"templates/Wall.json", "Data/StageObjectData.json", "Data/SE_Data.json"})
        WriteFile(assets / file, bom + ReadFile(assets / file));
    const fs::path stage = dir / "stage.txt", script = dir / "script.txt";
    WriteFile(stage, bom + ReadFile(std::string(SWAPSHOT_SOURCE_DIR) + "/assets/stages/set1/11.txt"));
    WriteFile(script, bom + "4 quit\n");
    auto walls = [&](const std::string& args) {
        RunResult r = Run("--frames 10 --assets '" + assets.string() + "' --dump - " + args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const nlohmann::json dump = nlohmann::json::parse(r.out);
        return std::make_pair(ObjectsAt(dump, "Stage/Blocks/Wall").size(), dump.at("frame").get<int>());
    };
    const auto plain = walls("--stage 11");
    const auto marked = walls("--stage-file '" + stage.string() + "' --input '" + script.string() + "'");
    EXPECT_GT(plain.first, 0u);
    EXPECT_EQ(marked.first, plain.first);
    EXPECT_EQ(marked.second, 3);
}

// Writable at start-up, but the write itself fails at the end (a full disk).
TEST_F(CliTest, DumpThatCannotBeWrittenAtTheEndExitsNonZero) {
    RunResult full = Run("--frames 2 --dump /dev/full");
    EXPECT_NE(full.status, 0);
    EXPECT_NE(full.err.find("--dump /dev/full"), std::string::npos) << full.err;
}

struct Damage {
    const char* name;
    const char* file;  // under the assets folder
    const char* from;  // text replaced
    const char* to;
    const char* lineOf;  // the reported line is the one holding this text (after the damage)
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedAssetsTest : public CliTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedAssetsTest, StopTheGameBeforeAnythingIsWritten) {
    const Damage& d = GetParam();
    const fs::path assets = dir / "assets";
    fs::copy(std::string(SWAPSHOT_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    const fs::path file = assets / d.file;
    std::string text = ReadFile(file);
    const size_t at = text.find(d.from);
    ASSERT_NE(at, std::string::npos) << d.file << " no longer holds " << d.from;
    text.replace(at, std::string(d.from).size(), d.to);
    WriteFile(file, text);

    RunResult r = Run("--frames 3 --assets '" + assets.string() + "'");
    EXPECT_EQ(r.status, 2);
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    const std::string where = file.string() + ":" + std::to_string(LineOf(text, d.lineOf)) + ":";
    EXPECT_NE(lines[0].find(where), std::string::npos) << lines[0] << "\nexpected " << where;
    EXPECT_FALSE(fs::exists(dataDir));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAssetsTest,
    ::testing::Values(
        Damage{"TemplateNotJson", "templates/Wall.json", "\"components\":", "\"components\"", "\"components\""},
        Damage{"UnknownComponent", "templates/Rock.json", "\"components\": [",
               "\"components\": [{\"type\": \"Boulder\"}, ", "Boulder"},
        Damage{"UnknownField", "templates/Wall.json", "\"type\": \"Wall\"", "\"type\": \"Wall\", \"hardness\": 3",
               "hardness"},
        Damage{"SceneUnknownComponent", "scenes/DecodeStage.json", "\"components\": [",
               "\"components\": [{\"type\": \"MoveKamera\"}, ", "MoveKamera"},
        Damage{"CatalogueBadParentName", "Data/StageObjectData.json", "\"parentName\": \"Items\"",
               "\"parentName\": \"Item\"", "\"parentName\": \"Item\""},
        Damage{"TemplateIncludesItself", "templates/Dog.json", "\"children\": [",
               "\"children\": [{\"template\": \"Dog\"}, ", "\"template\": \"Dog\""},
        Damage{"PhysicsLayersBadPair", "Data/PhysicsLayers.json", "[2, 8]", "[2, 80]", "\"ignore\""},
        Damage{"PhysicsLayersNoList", "Data/PhysicsLayers.json", "\"ignore\"", "\"ignored\"", "{"},
        Damage{"LayoutBadLine", "stages/set1/layout.txt", "1 -10 -7 0", "1 -10 x 0", "1 -10 x 0"},
        Damage{"CatalogueParOfNoShots", "Data/StageCode_Data.json", "\"Par\": [", "\"Par\": [0, ", "\"Par\": [0, "},
        Damage{"SoundTableBadVolume", "Data/SE_Data.json", "\"volume\": 0.6,", "\"volume\": 6,", "\"bullet\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, DumpShowsBuiltWallsWithTheirOwnKind) {
    RunResult r = Run("--frames 3 --stage 11 --dump -");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json dump = nlohmann::json::parse(r.out);
    EXPECT_EQ(dump.at("scene"), "DecodeStage");

    // As many walls as the stage code has Wall lines, each seen as kind Wall after its Init.
    const nlohmann::json catalogue =
        nlohmann::json::parse(ReadFile(std::string(SWAPSHOT_SOURCE_DIR) + "/assets/Data/StageObjectData.json"));
    int wallIndex = -1;
    for (size_t i = 0; i < catalogue.at("objectList").size(); ++i)
        if (catalogue["objectList"][i].at("template") == "Wall") wallIndex = static_cast<int>(i);
    ASSERT_GE(wallIndex, 0);
    int wallLines = 0;
    for (const std::string& line : Lines(ReadFile(std::string(SWAPSHOT_SOURCE_DIR) + "/assets/stages/set1/11.txt")))
        if (line.substr(0, line.find(' ')) == std::to_string(wallIndex)) ++wallLines;
    ASSERT_GT(wallLines, 0);

    const auto walls = ObjectsAt(dump, "Stage/Blocks/Wall");
    EXPECT_EQ(static_cast<int>(walls.size()), wallLines);
    for (auto& o : walls) EXPECT_EQ(o.at("sotype"), 25);
}

TEST_F(CliTest, MalformedStageFileBuildsTheLinesBeforeTheBadOneAndPlaysOn) {
    const std::string stageFile = Fixture("stagecodes/bad_third_line.txt");
    const fs::path dumpFile = dir / "dump.json";
    RunResult r = Run("--frames 10 --stage-file '" + stageFile + "' --dump '" + dumpFile.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json dump = nlohmann::json::parse(ReadFile(dumpFile));
    EXPECT_EQ(dump.at("frame"), 10);

    std::string message;
    for (auto& line : dump.at("log")) {
        const std::string text = line.get<std::string>();
        if (text.rfind("DecodeStage: line 3: ", 0) == 0)
            message = text.substr(std::string("DecodeStage: line 3: ").size());
    }
    ASSERT_FALSE(message.empty()) << dump.at("log").dump();
    EXPECT_NE(r.err.find(stageFile + ":3: " + message), std::string::npos) << r.err;
    // Line 1 (the player) and line 2 (one wall) stand; lines 3 and 4 were never built.
    EXPECT_EQ(ObjectsAt(dump, "Stage/Blocks/Wall").size(), 1u);
    EXPECT_EQ(ObjectsAt(dump, "Stage/Player/Player").size(), 1u);
}

TEST_F(CliTest, ScreenshotShowsTheStage) {
    // A 3 × 3 block of walls at x 5..7 around y 0, the player at the origin, where the camera rests.
    const fs::path shot = dir / "shot.png";
    RunResult r = Run("--frames 60 --width 640 --height 360 --stage-file '" + Fixture("stagecodes/wall_block.txt") +
                      "' --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = ReadFile(shot);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->w, 640);
    ASSERT_EQ(image->h, 360);
    auto pixel = [&](int x, int y) {
        return static_cast<const Uint32*>(image->pixels)[y * (image->pitch / 4) + x] & 0xFFFFFFu;
    };
    // 16 world units fill the 360 pixels: 22.5 pixels a unit, the origin at the centre.
    auto at = [&](float wx, float wy) {
        return pixel(320 + static_cast<int>(wx * 22.5f), 180 - static_cast<int>(wy * 22.5f));
    };
    const Uint32 wall = at(6, 0), background = at(2.5f, 3), otherBackground = at(-3, -3);
    EXPECT_NE(wall, background);
    EXPECT_EQ(background, otherBackground);
    EXPECT_EQ(wall, at(6.3f, 0.8f)) << "the block is filled in one colour";
    std::set<Uint32> colours;
    for (int y = 0; y < image->h; y += 4)
        for (int x = 0; x < image->w; x += 4) colours.insert(pixel(x, y));
    EXPECT_GE(colours.size(), 3u);
    SDL_FreeSurface(image);
}

// A headless run that saves no picture never opens SDL, nor the sixty libraries it brings: they were most of the
// start's time. Saving a picture opens SDL and SDL_ttf then. (What glibc's loader says it loads.)
TEST_F(CliTest, AHeadlessRunOpensSdlOnlyToSaveAPicture) {
    auto loaded = [&](const std::string& name, const std::string& args) {
        const fs::path log = dir / name;
        fs::create_directories(log);
        const RunResult r = RunWith("LD_DEBUG=files LD_DEBUG_OUTPUT=" + swapshot::test::Quoted(log / "ld"), args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(log)) {
            static const std::regex opened(R"(file=([^ \[]+) \[0\];  (needed|dynamically loaded) by)");
            const std::string text = ReadFile(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), opened), end; it != end; ++it)
                files.insert((*it)[1]);
        }
        return files;
    };
    const std::set<std::string> title = loaded("title", "--headless --frames 3");
    EXPECT_FALSE(title.empty()) << "the loader said nothing";
    for (const std::string& file : title) EXPECT_EQ(file.find("SDL"), std::string::npos) << file;
    EXPECT_LE(title.size(), 10u);

    const fs::path shot = dir / "title.png";
    const std::set<std::string> picture =
        loaded("picture", "--headless --frames 3 --screenshot " + swapshot::test::Quoted(shot));
    EXPECT_TRUE(fs::is_regular_file(shot));
    EXPECT_EQ(picture.count("libSDL2-2.0.so.0"), 1u);
    EXPECT_EQ(picture.count("libSDL2_ttf-2.0.so.0"), 1u);
}

}  // namespace

namespace {

// The same input gives the same world to the bit: two runs of a replay, stopped mid-stage (rocks spinning,
// a glide in progress), dump identical objects. The stored play time is the one thing allowed to differ.
TEST_F(CliTest, AReplayIsDeterministicToTheBit) {
    const std::string replay = std::string(SWAPSHOT_TEST_DIR) + "/replays/13.txt";
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(dataDir);
        const fs::path dump = dir / ("dump" + std::to_string(run) + ".json");
        RunResult r = Run("--stage 13 --frames 420 --input '" + replay + "' --dump '" + dump.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json j = nlohmann::json::parse(ReadFile(dump));
        dumps[run] = j["objects"].dump() + j["sounds"].dump() + j["timeScale"].dump();
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace

// ---- --solve ----

// Set 1 solved with one world, with three at once and with none forked (each shot played again from the start,
// as a page must): the same shots every way, and the written script, replayed by --input, ends in "Clear".
TEST_F(CliTest, SolveFindsSetOneAndItsScriptsReplayToTheClearHole) {
    // Set 1, two stages whose only ways are a bank shot into a teleport pair (4-4) and a shot through a crack to
    // a rock beyond it (6-2), neither aimed at an object's centre, and two whose walkers and oni make the
    // search wait for them (2-5, 3-4).
    for (int stage : {11, 12, 13, 14, 15, 44, 62, 25, 34}) {
        SCOPED_TRACE(stage);
        const fs::path one = dir / "one.txt", three = dir / "three.txt", dump = dir / "dump.json";
        const std::string id = std::to_string(stage);
        RunResult r = Run("--solve --stage " + id + " --threads 1 --out '" + one.string() + "'");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("solvable in "), std::string::npos) << r.out;
        ASSERT_EQ(Run("--solve --stage " + id + " --threads 3 --out '" + three.string() + "'").status, 0);
        EXPECT_EQ(ReadFile(one), ReadFile(three));
        const fs::path none = dir / "none.txt";
        ASSERT_EQ(Run("--solve --stage " + id + " --threads 0 --out '" + none.string() + "'").status, 0);
        EXPECT_EQ(ReadFile(one), ReadFile(none));
        r = Run("--stage " + id + " --input '" + one.string() + "' --dump '" + dump.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dump))["scene"], "Clear") << ReadFile(one);
    }
}

TEST_F(CliTest, SolveReportsLintAndWhatItCannotSolve) {
    struct Case {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"--stage-file '" + Fixture("stagecodes/walled_hole.txt") + "' --max-shots 3", 1, "no solution within 3 shots"},
        {"--stage-file '" + Fixture("stagecodes/no_hole.txt") + "' --max-shots 2", 1,
         "lint: the stage has no clear hole"},
        {"", 2, "--solve needs --stage ID or --stage-file PATH"},
        {"--stage 11 --max-shots 0", 2, "--max-shots needs a whole number"},
    };
    // A stage whose par the catalogue raises above its fewest shots: the shortcut is named.
    const fs::path assets = dir / "assets";
    fs::copy(std::string(SWAPSHOT_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    std::string catalogue = ReadFile(assets / "Data" / "StageCode_Data.json");
    catalogue.replace(catalogue.find("\"Par\": [1,"), 10, "\"Par\": [2,");
    WriteFile(assets / "Data" / "StageCode_Data.json", catalogue);
    const RunResult shortcut = Run("--solve --stage 11 --assets '" + assets.string() + "'");
    EXPECT_EQ(shortcut.status, 0);
    EXPECT_NE(shortcut.out.find("lint: stage 1-1 is cleared in 1 shot, fewer than its par of 2: a shortcut"),
              std::string::npos)
        << shortcut.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = Run("--solve " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
}

// A stage file the builder refuses is bad input (2), not a stage without a solution, and its bytes reach the
// terminal only as printable text; an --out that cannot be written stops the run before any search.
TEST_F(CliTest, SolveCallsAStageThatBuildsNothingBadInput) {
    std::string noise;
    for (int b = 0; b < 256; b += 7) noise += static_cast<char>(b);
    for (const std::string& text : {std::string(), std::string("garbage"), std::string("0 0 0 0\n3 3 0 0\n"), noise}) {
        SCOPED_TRACE(text.substr(0, 20));
        WriteFile(dir / "stage.txt", text);
        const RunResult r = Run("--solve --stage-file '" + (dir / "stage.txt").string() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out.find("no solution"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("builds no stage"), std::string::npos) << r.err;
        for (unsigned char c : r.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && c < 0xF5)) << int(c);
    }
    const RunResult r = Run("--solve --stage 11 --out '" + (dir / "missing" / "out.txt").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--out"), std::string::npos) << r.err;
}

// A stage file's share code plays and edits as the file does (the same dump after five frames), and a code that
// is wrong, or whose stage the builder refuses, stops the start with one line.
TEST_F(CliTest, ShareCodeTakesAStageFileToPlayAndToTheEditor) {
    const std::string stageFile = std::string(SWAPSHOT_SOURCE_DIR) + "/assets/stages/set3/35.txt";
    RunResult r = Run("--share-code '" + stageFile + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    const std::string code = Lines(r.out)[0];
    auto dumpOf = [&](const std::string& args) {
        const fs::path dump = dir / "dump.json";
        const RunResult run = Run("--frames 5 " + args + " --dump '" + dump.string() + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        nlohmann::json d = nlohmann::json::parse(ReadFile(dump));
        d.erase("prefs");  // the time played, stored as the run ends
        d.erase("log");
        return d;
    };
    for (const std::string scene : {"", "--scene Edit "}) {
        SCOPED_TRACE(scene);
        const nlohmann::json fromFile = dumpOf(scene + "--stage-file '" + stageFile + "'");
        EXPECT_EQ(dumpOf(scene + "--stage-code " + code), fromFile);
        EXPECT_EQ(dumpOf(scene + "--stage-code 'http://127.0.0.1:8765/?code=" + code + "&scene=Edit'"), fromFile);
    }

    const fs::path refused = dir / "refused.txt";
    WriteFile(refused, "0 0 0 0\nrock 1 1 0");
    r = Run("--share-code '" + refused.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("refused.txt: the stage builder refuses it (DecodeStage: line 2:"), std::string::npos)
        << r.err;
    // A code of that stage, made all the same, is refused where it is played, as is a wrong code.
    const struct {
        std::string code, says;
    } cases[] = {
        {code.substr(0, code.size() / 2), "--stage-code: the share code is cut short"},
        {"QUJD", "--stage-code: this is not a swapshot share code"},
        {"SW" + code.substr(3), "--stage-code: the share code is"},
        {swapshot::ShareCode::Encode(ReadFile(refused)), "--stage-code: the stage builder refuses it"},
    };
    fs::remove_all(dataDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        r = Run("--frames 2 --stage-code '" + c.code + "'");
        EXPECT_EQ(r.status, 2);
        ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.find("swapshot: " + c.says), 0u) << r.err;
        EXPECT_FALSE(fs::exists(dataDir));
    }
}
