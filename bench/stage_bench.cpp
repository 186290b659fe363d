// Stage building and one headless frame, each side by side with the same bodies in a bare Box2D world.
//
// The stage: a 40 × 25 grid of unit cells, a rock in every fifth cell and a wall in the others (800 walls,
// 200 rocks, one stage-code line each). Rocks fit inside their cells with room to spin, so the frame
// measures what every frame of a built stage pays: behaviour steps, the broad phase of 200 spinning bodies
// next to their neighbours, and poses copied back to the objects.
//
// Run: build/stage_bench (the summary lines at the end give both ratios against their targets).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "bench_report.h"
#include "devices/rock.h"
#include "engine/box2d_access.h"
#include "engine/json_value.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_object_data.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kCells = kColumns * kRows;
constexpr int kRockEvery = 5;
constexpr float kFrame = 1.0f / 60.0f;
// Rocks slow down under their angular drag and would fall asleep after about 90 s of game time; the frame
// benchmarks give them their start spin back every ten seconds so each measured frame moves them.
constexpr int kFramesPerRespin = 600;

bool IsRockCell(int cell) { return cell % kRockEvery == kRockEvery / 2; }
float CellX(int cell) { return static_cast<float>(cell % kColumns); }
float CellY(int cell) { return static_cast<float>(cell / kColumns); }

// Everything the benchmarks read from the game's data, loaded once.
struct StageData {
    const swapshot::StageObjectData* catalogue = nullptr;
    swapshot::TextResource code;
    // Shapes and settings as the templates declare them (the components' defaults otherwise), for the bare side.
    engine::Vec2 wallSize;
    float wallFriction = 0;
    std::vector<b2Vec2> rockPoints;
    float rockFriction = 0, rockDensity = 0;
    float rockLinearDrag = 0, rockAngularDrag = 0, rockGravityScale = 0;
    std::string error;
};

// Reads a component's fields from a template's root node, for the shapes the bare world must copy.
const nlohmann::json* FieldOf(const engine::TemplateNode& node, const std::string& type, const std::string& field) {
    for (const auto& part : node.components) {
        if (part.type->name != type) continue;
        for (const auto& f : part.fields)
            if (f.name == field) return &f.value->json;
    }
    return nullptr;
}

const StageData& Data() {
    static StageData data = [] {
        StageData d;
        engine::Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
        swapshot::RegisterGameComponents();
        engine::LoadError error;
        d.catalogue = swapshot::LoadStageObjectData("Data/StageObjectData", &error);
        if (!d.catalogue) {
            d.error = error.ToString();
            return d;
        }
        const int wall = d.catalogue->IndexOf("Wall");
        const int rock = d.catalogue->IndexOf("Rock");
        const engine::ObjectTemplate* wallTemplate = engine::Resources::Template("Wall", &error);
        const engine::ObjectTemplate* rockTemplate =
            wallTemplate ? engine::Resources::Template("Rock", &error) : nullptr;
        if (wall < 0 || rock < 0 || !wallTemplate || !rockTemplate) {
            d.error = wall < 0 || rock < 0 ? "the catalogue lacks Wall or Rock" : error.ToString();
            return d;
        }
        // Group 0 and no status values: walls and rocks take none.
        d.code.name = "generated stage";
        for (int cell = 0; cell < kCells; ++cell)
            d.code.text += std::to_string(IsRockCell(cell) ? rock : wall) + " " +
                           swapshot::FormatStageFloat(CellX(cell)) + " " + swapshot::FormatStageFloat(CellY(cell)) +
                           " 0" + (cell + 1 < kCells ? "\n" : "");

        const engine::BoxCollider2D box;
        const engine::PolygonCollider2D polygon;
        const engine::Rigidbody2D body;
        d.wallSize = box.size;
        d.wallFriction = box.friction;
        d.rockFriction = polygon.friction;
        d.rockDensity = polygon.density;
        d.rockLinearDrag = body.linearDrag;
        d.rockAngularDrag = body.angularDrag;
        d.rockGravityScale = body.gravityScale;
        const engine::TemplateNode& w = wallTemplate->root;
        if (auto* f = FieldOf(w, "BoxCollider2D", "size")) d.wallSize = {(*f)[0].get<float>(), (*f)[1].get<float>()};
        if (auto* f = FieldOf(w, "BoxCollider2D", "friction")) d.wallFriction = f->get<float>();
        const engine::TemplateNode& r = rockTemplate->root;
        if (auto* f = FieldOf(r, "PolygonCollider2D", "points"))
            for (const auto& p : *f) d.rockPoints.push_back({p[0].get<float>(), p[1].get<float>()});
        if (auto* f = FieldOf(r, "PolygonCollider2D", "friction")) d.rockFriction = f->get<float>();
        if (auto* f = FieldOf(r, "PolygonCollider2D", "density")) d.rockDensity = f->get<float>();
        if (auto* f = FieldOf(r, "Rigidbody2D", "linearDrag")) d.rockLinearDrag = f->get<float>();
        if (auto* f = FieldOf(r, "Rigidbody2D", "angularDrag")) d.rockAngularDrag = f->get<float>();
        if (auto* f = FieldOf(r, "Rigidbody2D", "gravityScale")) d.rockGravityScale = f->get<float>();
        if (d.rockPoints.size() < 3) d.error = "the Rock template has no polygon";
        return d;
    }();
    return data;
}

// ---- the game's side ----

// A fresh world with the object the stage's containers are filed under.
std::unique_ptr<engine::World> NewStageWorld() {
    auto world = std::make_unique<engine::World>();
    world->CreateObject("Stage");
    return world;
}

// Builds the stage into `world`; false (and the benchmark skipped) when a line did not build.
bool BuildStage(benchmark::State& state, engine::World& world) {
    const StageData& d = Data();
    const int built = swapshot::DecodeStageScript::Build(world, *d.catalogue, d.code);
    if (built == kCells) return true;
    state.SkipWithError(("only " + std::to_string(built) + " of " + std::to_string(kCells) + " lines built").c_str());
    return false;
}

void BM_StageBuild(benchmark::State& state) {
    if (!Data().error.empty()) return state.SkipWithError(Data().error.c_str());
    // A first build outside the timing fills the template caches, as the game's first stage does.
    {
        auto world = NewStageWorld();
        if (!BuildStage(state, *world)) return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto world = NewStageWorld();
        state.ResumeTiming();
        if (!BuildStage(state, *world)) break;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = static_cast<double>(kCells);
}

std::string DifferenceFromBare(engine::World& world);

// Rock bodies of a built stage, for giving back their spin.
std::vector<engine::Rigidbody2D*> RockBodies(engine::World& world) {
    std::vector<engine::Rigidbody2D*> rocks;
    for (auto* rock : world.FindGameObjectsWithTag("ShiftableItem"))
        if (auto* body = rock->GetComponent<engine::Rigidbody2D>()) rocks.push_back(body);
    return rocks;
}

void BM_StageFrame(benchmark::State& state) {
    if (!Data().error.empty()) return state.SkipWithError(Data().error.c_str());
    auto world = NewStageWorld();
    if (!BuildStage(state, *world)) return;
    // The first frame starts every object (rocks begin to spin); the benchmark measures the frames after it.
    world->Frame(kFrame);
    const std::vector<engine::Rigidbody2D*> rocks = RockBodies(*world);
    if (rocks.size() != static_cast<size_t>(kCells / kRockEvery)) return state.SkipWithError("rocks missing");
    if (const std::string difference = DifferenceFromBare(*world); !difference.empty())
        return state.SkipWithError(difference.c_str());
    long long steps = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame == kFramesPerRespin) {
            state.PauseTiming();
            frame = 0;
            for (auto* body : rocks) body->SetAngularVelocity(swapshot::Rock::kStartSpin);
            state.ResumeTiming();
        }
        world->Frame(kFrame);
        steps += world->fixedStepsLastFrame();
    }
    state.counters["steps/frame"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["spin deg/s"] = rocks.front()->angularVelocity();
}

// ---- the bare Box2D side ----

// The same 1,000 bodies made straight in Box2D: static boxes for walls, dynamic polygons for rocks.
void BuildBare(b2World& world, std::vector<b2Body*>* rocks) {
    const StageData& d = Data();
    b2PolygonShape wallShape;
    wallShape.SetAsBox(d.wallSize.x * 0.5f, d.wallSize.y * 0.5f);
    b2PolygonShape rockShape;
    rockShape.Set(d.rockPoints.data(), static_cast<int>(d.rockPoints.size()));
    for (int cell = 0; cell < kCells; ++cell) {
        b2BodyDef def;
        def.position.Set(CellX(cell), CellY(cell));
        b2FixtureDef fixture;
        if (IsRockCell(cell)) {
            def.type = b2_dynamicBody;
            def.gravityScale = d.rockGravityScale;
            def.linearDamping = d.rockLinearDrag;
            def.angularDamping = d.rockAngularDrag;
            def.angularVelocity = swapshot::Rock::kStartSpin * engine::kDegToRad;
            fixture.shape = &rockShape;
            fixture.friction = d.rockFriction;
            fixture.density = d.rockDensity;
        } else {
            fixture.shape = &wallShape;
            fixture.friction = d.wallFriction;
        }
        b2Body* body = world.CreateBody(&def);
        body->CreateFixture(&fixture);
        if (rocks && IsRockCell(cell)) rocks->push_back(body);
    }
}

// The game's physics world has the same gravity; rocks ignore it through their gravity scale.
const b2Vec2 kGravity(0, -9.81f);

// What the two sides must agree on for the comparison to be fair.
struct BodySummary {
    int bodies = 0, dynamicBodies = 0, fixtures = 0, contacts = 0;
    double mass = 0;
};

BodySummary Summarize(b2World& world) {
    BodySummary s;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        ++s.bodies;
        if (body->GetType() == b2_dynamicBody) ++s.dynamicBodies;
        s.mass += body->GetMass();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++s.fixtures;
    }
    s.contacts = world.GetContactCount();
    return s;
}

// Empty when the game's world after its first frame holds what a bare world holds after its first step.
std::string DifferenceFromBare(engine::World& world) {
    b2World bare(kGravity);
    BuildBare(bare, nullptr);
    bare.Step(kFrame, 8, 3);
    const BodySummary g = Summarize(engine::Box2DAccess::World(world.physics())), b = Summarize(bare);
    if (g.bodies == b.bodies && g.dynamicBodies == b.dynamicBodies && g.fixtures == b.fixtures &&
        g.contacts == b.contacts && std::fabs(g.mass - b.mass) <= 1e-4 * b.mass)
        return "";
    char text[200];
    std::snprintf(text, sizeof text,
                  "game and bare worlds differ: bodies %d/%d, fixtures %d/%d, contacts %d/%d, mass %g/%g", g.bodies,
                  b.bodies, g.fixtures, b.fixtures, g.contacts, b.contacts, g.mass, b.mass);
    return text;
}

void BM_BareBuild(benchmark::State& state) {
    if (!Data().error.empty()) return state.SkipWithError(Data().error.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(kGravity);
        state.ResumeTiming();
        BuildBare(*world, nullptr);
        benchmark::DoNotOptimize(world->GetBodyCount());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = static_cast<double>(kCells);
}

void BM_BareFrame(benchmark::State& state) {
    if (!Data().error.empty()) return state.SkipWithError(Data().error.c_str());
    b2World world(kGravity);
    std::vector<b2Body*> rocks;
    BuildBare(world, &rocks);
    // Matches the game's first frame, which is not measured either.
    world.Step(kFrame, 8, 3);
    int frame = 0;
    for (auto _ : state) {
        if (++frame == kFramesPerRespin) {
            state.PauseTiming();
            frame = 0;
            for (auto* body : rocks) body->SetAngularVelocity(swapshot::Rock::kStartSpin * engine::kDegToRad);
            state.ResumeTiming();
        }
        world.Step(kFrame, 8, 3);
    }
    state.counters["spin deg/s"] = rocks.front()->GetAngularVelocity() * engine::kRadToDeg;
}

BENCHMARK(BM_StageBuild)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);
BENCHMARK(BM_BareBuild)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::Fastest);
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::Fastest);

}  // namespace

int main(int argc, char** argv) {
    bench::KeepingReporter reporter;
    const int status = bench::RunRepeated(argc, argv, reporter);
    if (status) return status;
    auto ms = [&](const char* name) {
        const auto* r = reporter.Find(name);
        return r ? r->realMs : 0.0;
    };
    std::fprintf(stderr, "\ngrid stage, fastest of the repetitions, game against bare Box2D:\n");
    bench::PrintRatio("stage build", ms("BM_StageBuild"), ms("BM_BareBuild"), 3.0);
    bench::PrintRatio("frame", ms("BM_StageFrame"), ms("BM_BareFrame"), 1.3);
    return 0;
}
