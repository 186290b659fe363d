#pragma once
// The one fixture for tests that build stages: a world with the game's components registered, the assets
// folder pointed at the repository or a fixture folder, the run's state reset around each test, frames
// stepped as the game steps them, and small recording components. PlayStageTest adds the play scene on the
// shipped assets with pointer input aimed at world points.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "camera/move_camera.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/shift_bullet.h"
#include "objects/stage_object.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_object_data.h"
#include "support/run_game.h"

namespace swapshot::test {

/// A stage object that remembers what it was handed and when, so tests can see the builder's calls.
class StatsProbe : public StageObject {
public:
    /// Every SetStats call of every probe, in call order (cleared by StageWorldTest).
    static inline std::vector<std::vector<int>> statsLog;
    std::vector<std::vector<int>> statsCalls;
    int initCalls = 0;
    bool statsBeforeInit = false;

    const char* TypeName() const override { return "StatsProbe"; }
    void SetStats(std::span<const int> stats) override;
    void Init() override;
};

/// A behaviour with no other purpose than being one (the editor loader must strip it).
class Ticker : public engine::Component {
public:
    int updates = 0;
    const char* TypeName() const override { return "Ticker"; }
    void Update(float) override { ++updates; }
};

/// Registers the game's components and the test ones above (once per process).
void RegisterTestComponents();
/// The repository's assets folder.
std::string RepoAssets();
/// A folder under tests/fixtures.
std::string FixturePath(const std::string& relative);

/// Whether `text` holds a Latin letter (a-z, A-Z).
bool HasLatinLetters(const std::string& text);
/// Whether `text` holds a Japanese letter: kana, kanji or a full-width Latin letter.
bool HasJapaneseLetters(const std::string& text);

/// Calls `onLate` in its late step: after every per-frame step of the frame, before the frame's physics,
/// so a test sees what the behaviours left before a physics step moves anything.
class LateProbe : public engine::Component {
public:
    std::function<void()> onLate;
    const char* TypeName() const override { return "LateProbe"; }
    void LateUpdate(float) override {
        if (onLate) onLate();
    }
};

/// One stage-code line: a catalogue template placed at (x, y), with its group id and status values.
struct Placement {
    std::string templateName;
    float x = 0, y = 0;
    int group = 0;
    std::vector<int> status = {};
};

/// Every component of type T in `world`, in hierarchy order (inactive objects too).
template <class T>
std::vector<T*> ComponentsIn(const engine::World& world) {
    std::vector<T*> found;
    world.Walk([&](const engine::GameObject& o) {
        if (auto* c = o.GetComponent<T>()) found.push_back(c);
        return true;
    });
    return found;
}

/// A world for stage tests. The assets folder is the repository's unless a test points it elsewhere;
/// the debug log, the run's state and the probes' records start empty.
class StageWorldTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;
    /// Points the assets folder at tests/fixtures/<folder>.
    void UseFixtureAssets(const std::string& folder);
    /// The plain object the container templates are filed under (their tag names it).
    engine::GameObject* MakeStageHolder();
    /// Runs `frames` frames of 1/60 s with no input, each as the game steps it (StepFrame).
    void Step(int frames = 1);
    /// One frame in the headless runner's order; `input` runs where the runner feeds the script's events.
    void Step(const std::function<void(engine::Input&)>& input, double dt = kFrame);
    /// The game's own scenes, build order and physics layers (as the game sets up its world), stores in
    /// memory.
    void UseGameScenes();
    /// Stores `progress`, makes catalogue stage `stageID` the current stage, loads the play scene and runs
    /// its first frame.
    void Play(int stageID, int progress);
    /// Points the assets folder at `folder`, after writing into it a catalogue of two sets, two stages then
    /// one (each an empty stage), so that every branch of the successor rule can be reached.
    void UseSmallCatalogue(const std::filesystem::path& folder);
    /// Every active object carrying a StatsProbe, in hierarchy order.
    std::vector<engine::GameObject*> Probes() const;

    engine::World world;
};

/// The play scene on the real assets, stepped frame by frame exactly as the headless runner steps it, with
/// pointer input aimed at world points and a probe that looks at the world before the frame's physics.
class PlayStageTest : public StageWorldTest {
protected:
    void SetUp() override;

    using StageWorldTest::Step;
    /// Makes catalogue stage `id` the current stage and loads the play scene.
    void LoadStage(int id) {
        ASSERT_TRUE(DataManager::SetPlayStageData(id));
        world.LoadSceneNow("DecodeStage");
    }

    /// The stage-code text of these placements (catalogue indices looked up by template name).
    static std::string StageCodeOf(const std::vector<Placement>& placements) {
        const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
        std::ostringstream text;
        for (size_t i = 0; i < placements.size(); ++i) {
            const int index = catalogue ? catalogue->IndexOf(placements[i].templateName) : -1;
            EXPECT_GE(index, 0) << placements[i].templateName;
            if (i) text << "\n";
            text << index << " " << placements[i].x << " " << placements[i].y << " " << placements[i].group;
            for (int value : placements[i].status) text << " " << value;
        }
        return text.str();
    }

    /// Loads the play scene on a stage code made of these placements.
    void LoadPlacements(const std::vector<Placement>& placements) {
        DataManager::SetPlayStagecodeTextDirect({"test stage", StageCodeOf(placements)});
        world.LoadSceneNow("DecodeStage");
    }

    void Steps(int frames) { Step(frames); }

    /// Steps until `done` holds after a frame; false when `cap` frames pass first.
    bool StepUntil(const std::function<bool()>& done, int cap) {
        for (int i = 0; i < cap; ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }

    /// Screen pixel of a world point through the main camera as it stands now.
    engine::Vec2 ScreenOf(engine::Vec2 at) {
        engine::Camera* camera = world.mainCamera();
        return camera ? camera->WorldToScreenPoint({at.x, at.y, 0}) : engine::Vec2{};
    }

    /// A frame in which the pointer goes down over a world point.
    void Press(engine::Vec2 at) {
        const engine::Vec2 screen = ScreenOf(at);
        Step([&](engine::Input& in) { in.Press(screen); });
    }
    /// A frame in which the pointer is lifted over a world point (the frame the panel fires).
    void Release(engine::Vec2 at) {
        const engine::Vec2 screen = ScreenOf(at);
        Step([&](engine::Input& in) { in.Release(screen); });
    }
    /// Press in one frame, release in the next, both aimed through the camera of the press frame.
    void Tap(engine::Vec2 at) {
        const engine::Vec2 screen = ScreenOf(at);
        Step([&](engine::Input& in) { in.Press(screen); });
        Step([&](engine::Input& in) { in.Release(screen); });
    }

    /// Steps until the camera has come back to the player and taps fire.
    void WaitUntilReady() {
        const bool ready = StepUntil(
            [&] {
                auto* mover = world.mainCamera()->gameObject().GetComponent<MoveCamera>();
                // The camera also holds still, with taps let through, in its short pause before it turns to
                // the clear hole; only a later stillness means it has come back.
                return player()->canFire && mover && mover->GetStats() == CameraState::Stay && world.time.time > 0.5;
            },
            600);
        ASSERT_TRUE(ready) << "the camera never handed control to the player";
    }

    engine::GameObject* playerObject() { return world.FindWithTag("Player"); }
    Player* player() {
        engine::GameObject* o = playerObject();
        return o ? o->GetComponent<Player>() : nullptr;
    }
    engine::GameObject* Named(const std::string& name) { return world.Find(name); }

    /// Shift bullets still in the scene (not about to be destroyed).
    std::vector<engine::GameObject*> Bullets() {
        std::vector<engine::GameObject*> out;
        world.Walk([&](const engine::GameObject& o) {
            if (o.GetComponent<ShiftBullet>() && !o.IsDestroying()) out.push_back(const_cast<engine::GameObject*>(&o));
            return true;
        });
        return out;
    }

    /// Names of the sound effects requested so far, in order.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (auto& r : SEPlayer::Requests()) names.push_back(r.name);
        return names;
    }

    /// A probe on a new object of the scene; it runs from the next frame on.
    LateProbe* AddProbe(std::function<void()> onLate) {
        auto* probe = world.CreateObject("Probe")->AddComponent<LateProbe>();
        probe->onLate = std::move(onLate);
        return probe;
    }
};

}  // namespace swapshot::test
