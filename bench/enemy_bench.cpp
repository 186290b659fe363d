// A stage of 100 enemies of mixed kinds and 200 enemy bullets in flight, one frame at a time, beside a bare
// Box2D world holding the same bodies.
//
// The enemies stand one to a cell of a 10 × 10 grid of walled cells (interior 4 × 2): 30 dogs running to and
// fro, 20 pigs in five rings of four (their lasers cross the cell walls), 15 cats, 15 Onis and 10 Ojisans
// firing into their cell walls, 10 Obasans charging into them. Below the grid, 200 bullets fly left through
// open space. The bare world is a copy of the game's bodies and fixtures after the first frame (same shapes,
// filters, sensors, velocities), stepped with no game code. A player stands apart and the stage has its
// controller object, as every stage does: the ratio is what the enemies' behaviour, the
// scene objects and the engine's bookkeeping cost on top of the physics.
//
// Run: build/enemy_bench (the last line gives the ratio against its target). SWAPSHOT_ENEMY_FRAMES=N runs each
// side for exactly N frames (bench/peer_instructions.sh counts a frame's instructions with 600).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "bench_report.h"
#include "engine/box2d_access.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_object_data.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGrid = 10;
constexpr int kCellWidth = 5, kCellHeight = 3;  // wall to wall
constexpr int kBullets = 200;

// The kind in cell i (100 cells) and its pig group (0 for the others).
const char* KindOf(int cell) {
    if (cell < 30) return "Dog";
    if (cell < 50) return "Pig";
    if (cell < 65) return "Cat";
    if (cell < 80) return "Oni";
    if (cell < 90) return "Ojisan";
    return "Obasan";
}

std::string StageCode(const swapshot::StageObjectData& catalogue, std::string& error) {
    std::string text;
    auto line = [&](const char* kind, int x, int y, int group, const char* stats) {
        const int index = catalogue.IndexOf(kind);
        if (index < 0) error = std::string("the catalogue lacks ") + kind;
        if (!text.empty()) text += "\n";
        text += std::to_string(index) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(group) + stats;
    };
    // The player stands apart, below the bullets' lane, as in a stage (enemies and bullets look it up).
    line("Player", -20, -20, 0, "");
    const int width = kGrid * kCellWidth, height = kGrid * kCellHeight;
    for (int x = 0; x <= width; ++x)
        for (int y = 0; y <= height; ++y)
            if (x % kCellWidth == 0 || y % kCellHeight == 0) line("Wall", x, y, 0, "");
    for (int cell = 0; cell < kGrid * kGrid; ++cell) {
        const int x = (cell % kGrid) * kCellWidth + 2, y = (cell / kGrid) * kCellHeight + 1;
        const char* kind = KindOf(cell);
        const bool pig = std::string(kind) == "Pig";
        // Walkers run along their cell (heading 6: right); pigs of four neighbouring cells share a ring.
        line(kind, x, y, pig ? 1 + (cell - 30) / 4 : 0, pig || std::string(kind) == "Dog" ? " 6" : "");
    }
    return text;
}

struct GameStage {
    std::unique_ptr<engine::World> world;
    std::string error;
};

GameStage BuildGame() {
    GameStage g;
    engine::Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
    swapshot::RegisterGameComponents();
    engine::LoadError error;
    const swapshot::StageObjectData* catalogue = swapshot::LoadStageObjectData("Data/StageObjectData", &error);
    if (!catalogue) return g.error = error.ToString(), std::move(g);
    swapshot::TextResource code{"enemy stage", StageCode(*catalogue, g.error)};
    if (!g.error.empty()) return g;
    g.world = std::make_unique<engine::World>();
    swapshot::ApplyPhysicsLayers(*g.world);
    g.world->CreateObject("GameController")->tag = "GameController";
    g.world->CreateObject("Stage");
    swapshot::DecodeStageScript::Build(*g.world, *catalogue, code);
    const engine::ObjectTemplate* bullet = engine::Resources::Template("Bullet", &error);
    if (!bullet) return g.error = error.ToString(), std::move(g);
    for (int i = 0; i < kBullets; ++i) {
        engine::GameObject* b = engine::Instantiate(
            *bullet, {0.5f * static_cast<float>(i % 50), -6.0f - static_cast<float>(i / 50), 0}, 0, nullptr);
        b->GetComponent<engine::Rigidbody2D>()->SetVelocity({-1, 0});
    }
    // The first frame starts every object: walkers set off, shooters fire their first shots.
    g.world->Frame(kFrame);
    return g;
}

int CountBodies(b2World& world) { return world.GetBodyCount(); }

// One frame of each side (noinline: callgrind's --toggle-collect names them).
[[gnu::noinline]] void StepEnemyGame(engine::World& world) { world.Frame(kFrame); }
[[gnu::noinline]] void StepEnemyBare(b2World& world) { world.Step(kFrame, 8, 3); }

void BM_EnemyFrame(benchmark::State& state) {
    GameStage g = BuildGame();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    for (auto _ : state) StepEnemyGame(*g.world);
    state.counters["bodies"] = CountBodies(engine::Box2DAccess::World(g.world->physics()));
}

// Every body and fixture of `from`, as they stand, in a new world.
std::unique_ptr<b2World> CopyBodies(b2World& from) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    for (b2Body* body = from.GetBodyList(); body; body = body->GetNext()) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.gravityScale = body->GetGravityScale();
        def.fixedRotation = body->IsFixedRotation();
        def.bullet = body->IsBullet();
        def.enabled = body->IsEnabled();
        b2Body* copy = to->CreateBody(&def);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.density = f->GetDensity();
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.isSensor = f->IsSensor();
            fixture.filter = f->GetFilterData();
            copy->CreateFixture(&fixture);
        }
    }
    return to;
}

void BM_BareEnemyFrame(benchmark::State& state) {
    GameStage g = BuildGame();
    if (!g.error.empty()) return state.SkipWithError(g.error.c_str());
    std::unique_ptr<b2World> bare = CopyBodies(engine::Box2DAccess::World(g.world->physics()));
    g.world.reset();
    for (auto _ : state) StepEnemyBare(*bare);
    state.counters["bodies"] = CountBodies(*bare);
}

}  // namespace

int main(int argc, char** argv) {
    const char* frames = std::getenv("SWAPSHOT_ENEMY_FRAMES");
    using Bench = void (*)(benchmark::State&);
    for (auto [name, run] :
         {std::pair<const char*, Bench>{"BM_EnemyFrame", BM_EnemyFrame}, {"BM_BareEnemyFrame", BM_BareEnemyFrame}}) {
        auto* b = benchmark::RegisterBenchmark(name, run)
                      ->Unit(benchmark::kMicrosecond)
                      ->ComputeStatistics("min", bench::Fastest);
        if (frames && std::atoi(frames) > 0) b->Iterations(std::atoi(frames));
    }
    bench::KeepingReporter reporter;
    const int status = bench::RunRepeated(argc, argv, reporter);
    if (status) return status;
    const std::string suffix =
        frames && std::atoi(frames) > 0 ? "/iterations:" + std::to_string(std::atoi(frames)) : "";
    const auto *g = reporter.Find("BM_EnemyFrame" + suffix), *b = reporter.Find("BM_BareEnemyFrame" + suffix);
    if (g && b) {
        std::fprintf(stderr, "\n");
        bench::PrintRatio("enemy frame", g->realMs, b->realMs, 1.3);
    }
    return 0;
}
