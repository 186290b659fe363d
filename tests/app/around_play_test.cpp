// What the game offers around play, with the real game, headless: the pause panel freezes the world, Retry and R
// rebuild the stage without a death, a volume change is on disk at once (it survives a kill -9); the Clear screen
// goes on at a tap after a second, "Next" opens the next stage, and a clear stores the stage's records and keeps
// its best replay; the palette switch redraws at once; looking around pans and returns without a shot.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "engine/world.h"
#include "menus/pause_panel.h"
#include "play/stage_record.h"
#include "support/run_game.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

class AroundPlay : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    // The arguments of a headless run of stage 11 on this test's data folder, its input the script.
    std::string Args(const std::string& script, const std::string& extra = "") {
        std::ofstream(dir / "in.txt") << script;
        return "--headless --stage 11 " + extra + " --input " + Quoted(dir / "in.txt") + " --data-dir " +
               Quoted(dir / "data");
    }
    // The same run as a shell command the caller starts (and may kill).
    std::string Command(const std::string& script, const std::string& extra = "") {
        return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec " + Quoted(SWAPSHOT_BINARY) + " " +
               Args(script, extra) + " >/dev/null 2>" + Quoted(dir / "err.txt") + " </dev/null";
    }
    nlohmann::json Run(const std::string& script, const std::string& extra = "") {
        const GameRun run = RunGame(Args(script, extra), dir);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.dump;
    }
    // A tap on the centre of a panel control, as an input-script line.
    static std::string TapOn(long long frame, PausePanel::Control control) {
        engine::World world;  // 1280 × 720, no camera: the whole screen is the view, as in a stage
        const engine::Rect r = PausePanel::ControlRect(world, control);
        return std::to_string(frame) + " tap " + std::to_string(r.x + r.width / 2) + " " +
               std::to_string(r.y + r.height / 2) + "\n";
    }
    // Where the object at `path` is in a dump.
    static engine::Vec2 At(const nlohmann::json& dump, const std::string& path) {
        for (auto& o : dump["objects"])
            if (o["path"] == path) return {o["x"].get<float>(), o["y"].get<float>()};
        ADD_FAILURE() << "no " << path;
        return {};
    }
    static int Bullets(const nlohmann::json& dump) {
        int n = 0;
        for (auto& s : dump["sounds"]) n += s["name"] == "bullet";
        return n;
    }
    static int DecodeStageLoads(const nlohmann::json& dump) {
        int n = 0;
        for (auto& load : dump["scenesLoaded"]) n += load["name"] == "DecodeStage";
        return n;
    }
    TempFolder dir{"pause"};
};

TEST_F(AroundPlay, EscapeFreezesFramesAndTheClockUntilResume) {
    // Paused from frame 30 to frame 130: of the 199 frames run, only 99 step the world. Key names are SDL's,
    // in any case.
    nlohmann::json dump = Run("30 key Escape\n130 key ESCAPE\n200 quit\n");
    ASSERT_TRUE(dump.is_object());
    EXPECT_NEAR(dump["frame"].get<double>(), 99, 2);
    EXPECT_NEAR(dump["prefs"]["elapsedTime"].get<double>(), 100.0 / 60.0, 0.1);

    // Still open at the end: the world stood still from frame 30.
    dump = Run("30 key escape\n200 quit\n");
    EXPECT_NEAR(dump["frame"].get<double>(), 29, 1);
    // A tap on the play field (beside the panel) while paused fires nothing and does not leak through after Resume.
    // (after the opening look, when a tap would fire).
    dump = Run("200 key escape\n230 tap 100 650\n" + TapOn(260, PausePanel::Control::Resume) + "400 quit\n");
    EXPECT_NEAR(dump["frame"].get<double>(), 337, 2);
    for (auto& s : dump["sounds"]) EXPECT_NE(s["name"], "bullet") << dump["sounds"].dump();
}

// The panel's hint row shows the hint over the stage it gives back (the dump carries it for a script to follow,
// and the script's tap there clears the stage); its offer row turns the offer off and on.
TEST_F(AroundPlay, TheHintRowShowsTheHintAndTheOfferRowTurnsTheOfferOff) {
    nlohmann::json dump = Run("30 key escape\n" + TapOn(40, PausePanel::Control::Hint) + "200 quit\n");
    ASSERT_TRUE(dump["hint"].is_object()) << dump["hint"].dump();
    EXPECT_EQ(dump["hint"]["shot"], 1);
    const std::string tap = "200 tapw " + std::to_string(dump["hint"]["x"].get<float>()) + " " +
                            std::to_string(dump["hint"]["y"].get<float>()) + "\n";
    dump = Run("30 key escape\n" + TapOn(40, PausePanel::Control::Hint) + tap + "400 quit\n");
    EXPECT_TRUE(dump["hint"].is_null());
    EXPECT_EQ(dump["prefs"].value("Progress", 0), 12);
    dump = Run("30 key escape\n" + TapOn(40, PausePanel::Control::HintOffers) + "60 quit\n");
    EXPECT_EQ(dump["prefs"]["HintOffer"], 0);
    EXPECT_TRUE(dump["hint"].is_null());
}

TEST_F(AroundPlay, RetryRebuildsTheStageWithoutADeath) {
    const std::string retries[] = {
        "30 key escape\n" + TapOn(40, PausePanel::Control::Retry) + "100 quit\n",
        "30 key r\n100 quit\n",
    };
    for (const std::string& script : retries) {
        nlohmann::json dump = Run(script);
        ASSERT_TRUE(dump.is_object()) << script;
        EXPECT_EQ(DecodeStageLoads(dump), 2) << script << dump["scenesLoaded"].dump();
        EXPECT_EQ(dump["prefs"].value("DieCount", 0), 0) << script;
        EXPECT_EQ(dump["scene"], "DecodeStage");
    }
    // Title from the panel leaves the stage.
    nlohmann::json dump = Run("30 key escape\n" + TapOn(40, PausePanel::Control::Title) + "100 quit\n");
    EXPECT_EQ(dump["scene"], "Title");
}

TEST_F(AroundPlay, AVolumeChangeIsStoredAtOnce) {
    // Music down twice, effects down once, resume; then the game is killed outright while it still plays. It plays
    // in a window (SDL's window-less driver), at 60 frames a second: a headless run of every frame it may play
    // could end in a few tens of milliseconds, before the test looks.
    const std::string script = "10 key escape\n" + TapOn(20, PausePanel::Control::MusicDown) +
                               TapOn(30, PausePanel::Control::MusicDown) + TapOn(40, PausePanel::Control::EffectsDown) +
                               "50 key escape\n";
    std::string command = Command(script);
    command.erase(command.find("--headless "), std::string("--headless ").size());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const fs::path prefs = dir / "data" / "prefs.json";
    nlohmann::json stored;
    for (int i = 0; i < 200; ++i) {
        stored = nlohmann::json::parse(ReadFile(prefs), nullptr, false);
        if (stored.is_object() && stored.contains("SEVolume")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
    stored = nlohmann::json::parse(ReadFile(prefs), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << ReadFile(prefs);
    EXPECT_NEAR(stored["BGMVolume"]["value"].get<double>(), 0.8, 1e-4);
    EXPECT_NEAR(stored["SEVolume"]["value"].get<double>(), 0.9, 1e-4);
}

// Stage 11's replay clears it from a fresh folder; "Clear" opens at the frame the first run reports.
TEST_F(AroundPlay, TheClearScreenGoesOnAtATapOrToTheNextStage) {
    const std::string clear = "200 tapw 5 0\n";
    nlohmann::json dump = Run(clear + "700 quit\n");
    ASSERT_TRUE(dump.is_object());
    ASSERT_EQ(dump["scenesLoaded"].size(), 2u) << dump["scenesLoaded"].dump();
    ASSERT_EQ(dump["scenesLoaded"][1]["name"], "Clear");
    const long long shown = dump["scenesLoaded"][1]["frame"];
    // The clear stored the stage's records: one shot, a time between the start and the clear.
    EXPECT_EQ(dump["prefs"][StageRecord::FewestShotsKey(11)], 1);
    ASSERT_TRUE(dump["prefs"].contains(StageRecord::BestTimeKey(11))) << dump["prefs"].dump();
    const double best = dump["prefs"][StageRecord::BestTimeKey(11)];
    EXPECT_GT(best, 200.0 / 60.0);
    EXPECT_LT(best, static_cast<double>(shown) / 60.0);

    auto at = [&](long long after) { return std::to_string(shown + after) + " "; };
    struct Case {
        std::string taps, scene;
        int loads;
    } cases[] = {
        {at(30) + "tap 200 200\n", "Clear", 2},        // half a second in: ignored
        {at(70) + "tap 200 200\n", "Title", 3},        // after a second: on at once
        {at(70) + "tap 640 612\n", "DecodeStage", 3},  // "Next": stage 12
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        dump = Run(clear + c.taps + at(120) + "quit\n");
        ASSERT_TRUE(dump.is_object());
        EXPECT_EQ(dump["scene"], c.scene) << c.taps;
        EXPECT_EQ(dump["scenesLoaded"].size(), static_cast<size_t>(c.loads)) << c.taps << dump["scenesLoaded"].dump();
    }
    EXPECT_EQ(dump["prefs"]["Progress"], 12);
}

// A run's recording played back dumps the same world; the clear's attempt is kept in the data folder and plays
// the stage again to its clear.
TEST_F(AroundPlay, RecordingsPlayBackTheSameRun) {
    const std::string script = "30 move 400 300\n150 key escape\n160 key escape\n200 tapw 5 0\n520 quit\n";
    nlohmann::json played = Run(script, "--record '" + (dir / "run.txt").string() + "'");
    ASSERT_TRUE(played.is_object());
    const std::string recording = ReadFile(dir / "run.txt");
    const std::string attempt = ReadFile(dir / "data" / "replays" / "11-last.txt");
    ASSERT_FALSE(attempt.empty());

    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    nlohmann::json again = Run(ReadFile(dir / "run.txt"));
    ASSERT_TRUE(again.is_object()) << recording;
    for (const char* key : {"frame", "scene", "scenesLoaded", "objects", "sounds"})
        EXPECT_EQ(played[key], again[key]) << key << "\n" << recording;

    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    nlohmann::json kept = Run(attempt + "520 quit\n");
    ASSERT_TRUE(kept.is_object());
    EXPECT_EQ(kept["scenesLoaded"], played["scenesLoaded"]) << attempt;
}

// The opening look travels from the clear hole (5, 0) to the player (-5, 0) from about frame 16 to 115; a
// tap during it puts the camera on the player at once and fires nothing, and the next tap fires.
TEST_F(AroundPlay, ATapDuringTheOpeningLookEndsItWithoutFiring) {
    const nlohmann::json looking = Run("60 quit\n");
    ASSERT_TRUE(looking.is_object());
    const engine::Vec2 player = At(looking, "Stage/Player/Player");
    EXPECT_GT(At(looking, "Main Camera").x - player.x, 3.0f) << "still on its way at frame 60";

    const nlohmann::json skipped = Run("40 tap 300 300\n60 quit\n");
    ASSERT_TRUE(skipped.is_object());
    EXPECT_NEAR(At(skipped, "Main Camera").x, player.x, 0.3f);
    EXPECT_EQ(Bullets(skipped), 0);
    EXPECT_NEAR(At(skipped, "Stage/Player/Player").x, player.x, 1e-3f);

    const nlohmann::json fired = Run("40 tap 300 300\n70 tapw 5 0\n90 quit\n");
    ASSERT_TRUE(fired.is_object());
    EXPECT_EQ(Bullets(fired), 1) << "fire is back once the skipping tap is over";
}

// The best clear is kept while no later clear beats it (fewer shots, then a shorter time), and it replays the
// stage to the same Clear.
TEST_F(AroundPlay, TheBestClearIsKeptAndReplays) {
    const std::string oneShot = "200 tapw 5 0\n700 quit\n";
    const std::string twoShots = "200 tapw -8 0\n300 tapw 5 0\n800 quit\n";  // the first shot only hits a wall
    const fs::path best = dir / "data" / "replays" / "11-best.txt";
    auto header = [&] {
        const std::string text = ReadFile(best);
        return text.substr(0, text.find('\n'));
    };
    ASSERT_TRUE(Run(twoShots).is_object());
    EXPECT_NE(header().find(": 2 shots, "), std::string::npos) << header();
    const nlohmann::json bestRun = Run(oneShot);  // fewer shots: replaces it
    ASSERT_TRUE(bestRun.is_object());
    EXPECT_NE(header().find(": 1 shot, "), std::string::npos) << header();
    const std::string kept = ReadFile(best);
    ASSERT_TRUE(Run(twoShots).is_object());  // a worse clear: the best stays
    EXPECT_EQ(ReadFile(best), kept);
    auto presses = [](const std::string& script) {
        int n = 0;
        for (size_t at = script.find(" press "); at != std::string::npos; at = script.find(" press ", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(presses(kept), 1);
    EXPECT_EQ(presses(ReadFile(dir / "data" / "replays" / "11-last.txt")), 2) << "the last attempt is the worse one";

    // A damaged best (no score line) gives way to the next clear rather than blocking it for good.
    std::ofstream(best) << "200 tapw 5 0\n";
    ASSERT_TRUE(Run(twoShots).is_object());
    EXPECT_NE(header().find(": 2 shots, "), std::string::npos) << header();

    std::ofstream(best) << kept;
    fs::rename(best, dir / "best.txt");
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    const nlohmann::json replayed = Run(ReadFile(dir / "best.txt") + "700 quit\n");
    ASSERT_TRUE(replayed.is_object());
    EXPECT_EQ(replayed["scenesLoaded"], bestRun["scenesLoaded"]) << kept;
}

// Holding the right button, or a second finger, pans the view by the drag while held; the view comes back
// once it is let go; no shot is fired either way. The camera rests at the player from about frame 115.
TEST_F(AroundPlay, LookingAroundPansAndReturnsWithoutFiring) {
    const nlohmann::json rest = Run("160 quit\n");
    ASSERT_TRUE(rest.is_object());
    const engine::Vec2 camera = At(rest, "Main Camera"), player = At(rest, "Stage/Player/Player");
    // The drag: 120 pixels left and 40 up, in three moves.
    const std::string right = "150 rpress 640 360\n151 move 600 360\n152 move 560 340\n153 move 520 320\n";
    const std::string fingers = "150 press 640 360\n151 press2 700 360\n152 move2 660 360\n153 move2 580 320\n";
    struct Case {
        std::string name, script;
        bool held;
    } cases[] = {
        {"right button held", right + "160 quit\n", true},
        {"right button let go", right + "160 rrelease 520 320\n300 quit\n", false},
        {"two fingers held", fingers + "160 quit\n", true},
        {"two fingers let go", fingers + "160 release2 580 320\n161 release 640 360\n300 quit\n", false},
    };
    for (const Case& c : cases) {
        const nlohmann::json dump = Run(c.script);
        ASSERT_TRUE(dump.is_object()) << c.name;
        const engine::Vec2 view = At(dump, "Main Camera");
        if (c.held) {
            // The view goes against the drag, three times as far across as down.
            EXPECT_GT(view.x - camera.x, 1.0f) << c.name;
            EXPECT_NEAR((view.x - camera.x) / (view.y - camera.y), -3.0f, 0.05f) << c.name;
        } else {
            EXPECT_NEAR(view.x, camera.x, 0.01f) << c.name;
            EXPECT_NEAR(view.y, camera.y, 0.01f) << c.name;
        }
        const engine::Vec2 at = At(dump, "Stage/Player/Player");
        EXPECT_NEAR(at.x, player.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.y, player.y, 1e-3f) << c.name;
        EXPECT_EQ(Bullets(dump), 0) << c.name;
    }
}

// "Colours" in the pause panel switches to the high-contrast palette: stored at once, and the next frame is
// drawn in it (the ground turns black); a second tap brings the base back.
TEST_F(AroundPlay, ThePaletteSwitchStoresAndRedraws) {
    auto ground = [&](const std::string& taps) {
        const fs::path shot = dir / "shot.png";
        const nlohmann::json dump =
            Run("30 key escape\n" + taps + "60 key escape\n70 quit\n", "--screenshot '" + shot.string() + "'");
        EXPECT_TRUE(dump.is_object());
        SDL_Surface* loaded = IMG_Load(shot.string().c_str());
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        if (!loaded) return std::pair<std::string, Uint32>{};
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const Uint32 pixel = static_cast<const Uint32*>(image->pixels)[10 * (image->pitch / 4) + 10] & 0xFFFFFFu;
        SDL_FreeSurface(image);
        const nlohmann::json stored = nlohmann::json::parse(ReadFile(dir / "data" / "prefs.json"), nullptr, false);
        return std::pair<std::string, Uint32>{stored.contains("Palette") ? stored["Palette"]["value"] : "", pixel};
    };
    EXPECT_EQ(ground(""), std::make_pair(std::string(""), Uint32{0x14161F}));
    EXPECT_EQ(ground(TapOn(40, PausePanel::Control::Palette)), std::make_pair(std::string("highContrast"), Uint32{0}));
    // The stored choice holds in the next run; a tap switches back.
    EXPECT_EQ(ground(""), std::make_pair(std::string("highContrast"), Uint32{0}));
    EXPECT_EQ(ground(TapOn(40, PausePanel::Control::Palette)), std::make_pair(std::string("base"), Uint32{0x14161F}));
}

}  // namespace
}  // namespace swapshot::test
