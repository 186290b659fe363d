// The shift on stage 11: the bullet strikes the rock resting in the clear hole, the world stops, the player
// and the rock glide into each other's places and arrive exactly swapped. Checked frame by frame in a
// stepped world and end to end through the game binary with an input script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/input_script.h"
#include "app/session.h"
#include "engine/physics.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

// What the glide law promises per frame of 1/60 s: every gap shrinks by this factor.
constexpr double kGlideFactor = 1.0 - 4.0 / 60.0;

class ShiftTest : public PlayStageTest {
protected:
    void SetUp() override {
        PlayStageTest::SetUp();
        LoadStage(11);
        WaitUntilReady();
    }

    engine::GameObject* rock() { return Named("Rock"); }
    engine::Vec3 PlayerAt() { return playerObject()->position(); }
    engine::Vec3 RockAt() { return rock()->position(); }
    bool Simulated(engine::GameObject* o) { return o->GetComponent<engine::Rigidbody2D>()->simulated(); }

    /// Taps the rock and steps to the end of the frame in which the bullet strikes it; the positions
    /// then are the ones the shift starts from.
    void ShootTheRock() {
        Tap(RockAt().xy());
        ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120)) << "the bullet never reached the rock";
        shiftFrame = world.time.frameCount;
        playerStart = PlayerAt();
        rockStart = RockAt();
    }

    /// Records every glide step from the probe's place in the frame (after the steps, before physics).
    void WatchTheGlide() {
        AddProbe([this, wasShifting = true]() mutable {
            if (wasShifting) {
                gaps.push_back(std::fabs(PlayerAt().x - rockStart.x));
                rockGaps.push_back(std::fabs(RockAt().x - playerStart.x));
                if (!player()->isShifting) {
                    endFrame = world.time.frameCount;
                    playerEnd = PlayerAt();
                    rockEnd = RockAt();
                    timeScaleAtEnd = world.time.timeScale;
                    simulatedAtEnd = Simulated(playerObject()) && Simulated(rock());
                }
            }
            wasShifting = player()->isShifting;
        });
    }

    long long shiftFrame = 0, endFrame = 0;
    engine::Vec3 playerStart, rockStart, playerEnd, rockEnd;
    std::vector<double> gaps, rockGaps;  // X distance left to go, player and rock, after each glide step
    float timeScaleAtEnd = -1;
    bool simulatedAtEnd = false;
};

TEST_F(ShiftTest, GlideShrinksBothGapsAtFourPerSecondAndEndsExactlySwapped) {
    ShootTheRock();
    EXPECT_EQ(world.time.timeScale, 0.0f);
    EXPECT_FALSE(Simulated(playerObject()));
    EXPECT_FALSE(Simulated(rock()));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"bullet", "shift"}));
    EXPECT_EQ(SEPlayer::Requests().back().frame, shiftFrame);
    EXPECT_TRUE(Bullets().empty()) << "the bullet dies on the rock";
    const double startGap = std::fabs(rockStart.x - playerStart.x);
    ASSERT_GT(startGap, 9);

    WatchTheGlide();
    ASSERT_TRUE(StepUntil([&] { return endFrame != 0; }, 300)) << "the glide never ended";

    // Exactly swapped, with the world running again, as left by the last glide step.
    EXPECT_EQ(playerEnd.x, rockStart.x);
    EXPECT_EQ(playerEnd.y, rockStart.y);
    EXPECT_EQ(playerEnd.z, 0.0f);
    EXPECT_EQ(rockEnd.x, playerStart.x);
    EXPECT_EQ(rockEnd.y, playerStart.y);
    EXPECT_EQ(timeScaleAtEnd, 1.0f);
    EXPECT_TRUE(simulatedAtEnd);

    // gaps[0] follows the first glide step; the last entry is the snap to the end.
    ASSERT_GE(gaps.size(), 3u);
    EXPECT_NEAR(gaps[0], startGap * kGlideFactor, 1e-4);
    for (size_t i = 1; i + 1 < gaps.size(); ++i) {
        EXPECT_NEAR(gaps[i] / gaps[i - 1], kGlideFactor, 1e-3) << "glide step " << i;
        EXPECT_NEAR(rockGaps[i], gaps[i], 1e-3) << "the rock mirrors the player";
    }
    // The ending step is the first that starts with the gap below 0.05.
    const size_t n = gaps.size();
    EXPECT_LT(gaps[n - 2], 0.05);
    EXPECT_GE(gaps[n - 3], 0.05);
    EXPECT_EQ(endFrame, shiftFrame + static_cast<long long>(n));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"bullet", "shift"}));
}

TEST_F(ShiftTest, LongFrameInTheMiddleOfAGlideStillEndsOnTheSwap) {
    ShootTheRock();
    WatchTheGlide();
    Steps(20);
    ASSERT_TRUE(player()->isShifting);
    const double before = std::fabs(PlayerAt().x - rockStart.x);

    // Half a second of real time in one frame: the world clamps it to 0.1 s, so the step closes 40 %.
    Step({}, 0.5);
    EXPECT_FLOAT_EQ(world.time.unscaledDeltaTime, 0.1f);
    const double after = std::fabs(PlayerAt().x - rockStart.x);
    EXPECT_NEAR(after / before, 0.6, 1e-3);
    EXPECT_LT(std::fabs(PlayerAt().x - playerStart.x), std::fabs(rockStart.x - playerStart.x))
        << "the long frame overshot the destination";

    ASSERT_TRUE(StepUntil([&] { return endFrame != 0; }, 300)) << "the glide never ended";
    EXPECT_EQ(playerEnd.x, rockStart.x);
    EXPECT_EQ(playerEnd.y, rockStart.y);
    EXPECT_EQ(rockEnd.x, playerStart.x);
    EXPECT_EQ(rockEnd.y, playerStart.y);
    EXPECT_EQ(timeScaleAtEnd, 1.0f);
}

// A shot that meets a wall and a rock in the same physics step: the wall's contact plays "disapear" and kills
// the bullet, and the rock's contact of that step still starts the shift; the bullet leaves one effect.
class WallAndRockTest : public PlayStageTest {};

TEST_F(WallAndRockTest, ABulletThatTouchesAWallAndARockAtOnceStillSwaps) {
    // The shot runs level at y -0.3: its circle reaches the wall's top and the rock's bottom in one step.
    LoadPlacements({{"Player", -4, -0.3f}, {"Wall", 0, -0.93f}, {"Rock", 0, 0}, {"ClearHole", -4, 6}});
    WaitUntilReady();
    int effects = 0;
    AddProbe([&] {
        world.Walk([&](const engine::GameObject& o) {
            if (o.name == "BulletPop" && !o.IsDestroying()) ++effects;
            return true;
        });
    });
    Tap({2, -0.3f});
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120)) << "the swap was lost";
    const engine::Vec3 rockStart = Named("Rock")->position();
    const std::vector<std::string> sounds = Sounds();
    // Within the step the bullet may meet the wall again after the rock; each contact is heard.
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), "disapear"), 1) << "the wall's contact";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "shift"), 1) << "the rock's contact";
    Step();
    EXPECT_EQ(effects, 1) << "one death effect per bullet";
    EXPECT_TRUE(Bullets().empty());
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 300));
    EXPECT_EQ(playerObject()->position().x, rockStart.x);
    EXPECT_EQ(playerObject()->position().y, rockStart.y);
}

// ---- the game binary ----

struct Dump {
    nlohmann::json json;
    const nlohmann::json* Object(const std::string& path) const {
        for (auto& o : json["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
};

// The game binary once for the whole attempt; the frames around the glide are then found by stepping the
// same session in this process, which reads the same input script through the same headless frame.
class ShiftBinaryTest : public PlayStageTest {
protected:
    void TearDown() override {
        session.reset();
        PlayStageTest::TearDown();
    }

    /// Runs the game headless on stage 11 with the script for `frames` frames, on a fresh data folder.
    Dump Run(long long frames) {
        const GameRun run = RunGame("--headless --stage 11 --frames " + std::to_string(frames) + " --input " +
                                        Quoted(script) + " --data-dir " + Quoted(folder / "data"),
                                    folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.dump.is_object()) << "no dump after " << frames << " frames";
        return Dump{run.dump};
    }

    /// The same run in this process: a session on stage 11 reading the script, stepped by the caller.
    void StartInProcess() {
        Options options;
        options.headless = true;
        options.stage = 11;
        session = std::make_unique<Session>(options, std::string());
        std::string error;
        ASSERT_TRUE(input.Load(script, error)) << error;
        ASSERT_TRUE(DataManager::SetPlayStageData(11));
        session->LoadFirstScene();
    }
    /// Steps the in-process session through frame `frame`; its dump as the binary would write it then.
    Dump StepTo(long long frame) {
        while (frames < frame) EXPECT_TRUE(session->StepHeadless(input, ++frames));
        return Dump{session->DumpJson()};
    }

    /// The frame of the script's tap.
    long long TapFrame() const {
        std::ifstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            long long frame = 0;
            std::string verb;
            if (words >> frame >> verb && verb == "tapw") return frame;
        }
        return -1;
    }

    const std::string script = SWAPSHOT_TEST_DIR "/scripts/shift11.txt";
    TempFolder folder{"shift"};
    std::unique_ptr<Session> session;
    InputScript input;
    long long frames = 0;
};

engine::Vec2 At(const nlohmann::json* o) { return {o->at("x").get<float>(), o->at("y").get<float>()}; }

TEST_F(ShiftBinaryTest, TappingTheRockOnStage11SwapsItWithThePlayer) {
    const long long tap = TapFrame();
    ASSERT_GT(tap, 0);

    // The sounds of the whole attempt: the shot in the release frame, then the shift.
    const Dump whole = Run(tap + 300);
    ASSERT_GE(whole.json["sounds"].size(), 2u);
    EXPECT_EQ(whole.json["sounds"][0]["name"], "bullet");
    EXPECT_EQ(whole.json["sounds"][0]["frame"], tap + 1) << "the shot leaves in the frame the tap is released";
    EXPECT_EQ(whole.json["sounds"][1]["name"], "shift");
    const long long shiftFrame = whole.json["sounds"][1]["frame"].get<long long>();

    // Where the shift starts: the frame of the hit, with the world already stopped.
    StartInProcess();
    const Dump start = StepTo(shiftFrame);
    EXPECT_EQ(start.json["sounds"], nlohmann::json::array({whole.json["sounds"][0], whole.json["sounds"][1]}))
        << "the session in this process plays the script as the binary does";
    EXPECT_EQ(start.json["timeScale"], 0.0);
    const nlohmann::json* player0 = start.Object("Stage/Player/Player");
    const nlohmann::json* rock0 = start.Object("Stage/Items/Rock");
    ASSERT_TRUE(player0 && rock0);

    // The first frame in which the world runs again is the one in which the glide ended.
    Dump end;
    for (long long frame = shiftFrame + 1; frame <= shiftFrame + 300; ++frame) {
        Dump d = StepTo(frame);
        if (d.json["timeScale"].get<double>() != 0.0) {
            end = std::move(d);
            break;
        }
    }
    ASSERT_TRUE(end.json.is_object()) << "the world never ran again after the shift";
    EXPECT_EQ(end.json["scene"], "DecodeStage");
    // The player enters the clear hole in that same frame, which slows the world to half speed.
    EXPECT_GT(end.json["timeScale"].get<double>(), 0.0);
    const nlohmann::json* player1 = end.Object("Stage/Player/Player");
    const nlohmann::json* rock1 = end.Object("Stage/Items/Rock");
    ASSERT_TRUE(player1 && rock1);
    // The clear hole holds the player still; the rock has had one physics step of its own spin since.
    EXPECT_NEAR(At(player1).x, At(rock0).x, 1e-5);
    EXPECT_NEAR(At(player1).y, At(rock0).y, 1e-5);
    EXPECT_NEAR(At(rock1).x, At(player0).x, 1e-3);
    EXPECT_NEAR(At(rock1).y, At(player0).y, 1e-3);
    ASSERT_EQ(end.json["sounds"].size(), 2u);
    EXPECT_EQ(end.json["sounds"][1]["name"], "shift");
}

}  // namespace
}  // namespace swapshot::test
