#pragma once
// Shared pieces for tests that build stages: a world with the game's components registered, the
// assets folder pointed at the repository or a fixture folder, and small recording components.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "objects/stage_object.h"
#include "stagecode/stage_code.h"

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
/// Reads a whole file; empty when it is missing.
std::string ReadFile(const std::string& path);

/// A world for stage tests. The assets folder is the repository's unless a test points it elsewhere;
/// the debug log, the current stage and the probes' records start empty.
class StageWorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Points the assets folder at tests/fixtures/<folder>.
    void UseFixtureAssets(const std::string& folder);
    /// The plain object the container templates are filed under (their tag names it).
    engine::GameObject* MakeStageHolder();
    /// Runs `frames` frames of 1/60 s with no input.
    void Step(int frames = 1);
    /// The game's own scenes and build order, stores in memory, the sound players' run-long state reset.
    void UseGameScenes();
    /// Every active object carrying a StatsProbe, in hierarchy order.
    std::vector<engine::GameObject*> Probes() const;

    engine::World world;
};

}  // namespace swapshot::test
