// The team's physics peer scene (trays of walls with rocks piling up and draining through their gaps) played by
// the game from a stage code, beside the same layout in bare Box2D 2.4, at about 1,000 and 5,000 bodies.
//
// The game's side is what a player's run does: the play scene "DecodeStage" is loaded (its controller, camera,
// player, clear hole and screen parts, the player and the hole far from the trays), then the layout's stage codes
// are built into it by the stage builder, walls filed under "Blocks" and rocks under "Items" as a stage's are,
// and each frame is the game's own StepFrame.
//
// One iteration is a whole run: build the world, step 600 frames of 1/60 s, tear the world down. Counters give
// the build, the median and 99th percentile of the frames, and the teardown, in milliseconds of the thread's CPU
// time (on a shared machine, time spent waiting for a core is neither side's). The game's side
// uses the game's own Rock and Wall components (sparks on wall contacts included) in templates matched to the
// scene (bench/peer/PeerRock.json, PeerWall.json): a circle of radius 0.45, friction 0.4, bounciness 0.1,
// density 1, no drag, gravity on. Both sides make their bodies in the same order: the stage code's (walls,
// then rocks). A stage code holds at most 2,000 lines, so the 5k layout is three codes built into one world.
// As in every stage, the game's first frame turns the walls' boxes into loops of edges around each run of
// walls; bare Box2D makes the same calls before its first step, so both simulate the same pile, bit for bit
// (the checksum and contacts counters).
//
// Run: build-bench/peer_bench (ratios against their targets on stderr at the end). Instructions (callgrind):
// bench/peer_instructions.sh build-bench.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/step_frame.h"
#include "bench_report.h"
#include "devices/rock.h"
#include "devices/wall_outline.h"
#include "engine/analytics.h"
#include "engine/box2d_access.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "stagecode/data_manager.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_object_data.h"

namespace {

// Thread CPU time: the machine is shared, and time spent descheduled belongs to neither side.
struct Clock {
    using time_point = double;  // seconds
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};
// 600 frames; SWAPSHOT_PEER_FRAMES sets another number (peer_instructions.sh counts a build's instructions with 1).
const int kFrames = [] {
    const char* frames = std::getenv("SWAPSHOT_PEER_FRAMES");
    return frames && std::atoi(frames) > 0 ? std::atoi(frames) : 600;
}();
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRockRadius = 0.45f, kFriction = 0.4f, kRestitution = 0.1f;

double MsSince(Clock::time_point t0) { return (Clock::now() - t0) * 1e3; }

struct Body {
    bool rock;
    float x, y;
};

// One layout: its bodies in the stage code's order (walls, then rocks, each in file order) and its stage code,
// in parts of at most StageCodeBounds::kMaxLines lines (the most one code may hold), built one after another.
struct Scene {
    std::vector<Body> bodies;
    std::vector<swapshot::TextResource> codes;
    std::vector<std::vector<engine::Vec2>> wallOutlines;  // the outlines the game's walls become (see RunBare)
    std::string error;
};

const swapshot::StageObjectData& Catalogue() {
    static const swapshot::StageObjectData catalogue = [] {
        swapshot::StageObjectData c;
        // Filed as the shipped catalogue files walls and rocks.
        for (auto [name, container] : {std::pair{"PeerWall", swapshot::ParentName::Blocks},
                                       std::pair{"PeerRock", swapshot::ParentName::Items}}) {
            swapshot::ObjectData entry;
            entry.templateName = name;
            entry.parentName = container;
            entry.isBlocked = std::string(name) == "PeerWall";
            c.objectList.push_back(entry);
        }
        return c;
    }();
    return catalogue;
}

// The game's components and the two peer templates, once; empty when all is well.
const std::string& SetUpGame() {
    static const std::string error = []() -> std::string {
        engine::Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
        swapshot::RegisterGameComponents();
        engine::Prefs().OpenInMemory();
        engine::AnalyticsService().OpenInMemory();
        for (const char* name : {"PeerWall", "PeerRock"}) {
            const std::string file = std::string(SWAPSHOT_SOURCE_DIR "/bench/peer/") + name + ".json";
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            engine::LoadError e;
            if (!in || !engine::Resources::AddTemplate(name, file, text.str(), &e)) return e.ToString();
        }
        return "";
    }();
    return error;
}

const Scene& SceneOf(int size) {
    static std::map<int, Scene> scenes;
    if (auto it = scenes.find(size); it != scenes.end()) return it->second;
    Scene& s = scenes[size];
    const std::string path = SWAPSHOT_SOURCE_DIR "/bench/peer/layout-" + std::to_string(size) + ".txt";
    std::ifstream in(path);
    if (!in) {
        s.error = "cannot read " + path;
        return s;
    }
    std::vector<Body> walls, rocks;
    std::string line, kind;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Body b{};
        if (!(fields >> kind >> b.x >> b.y)) continue;
        b.rock = kind == "rock";
        (b.rock ? rocks : walls).push_back(b);
    }
    s.bodies = walls;
    s.bodies.insert(s.bodies.end(), rocks.begin(), rocks.end());
    for (size_t i = 0; i < s.bodies.size(); ++i) {
        if (i % swapshot::StageCodeBounds::kMaxLines == 0)
            s.codes.push_back(
                {"peer layout " + std::to_string(size) + " part " + std::to_string(s.codes.size() + 1), ""});
        swapshot::TextResource& code = s.codes.back();
        const Body& b = s.bodies[i];
        code.text += std::string(code.text.empty() ? "" : "\n") + (b.rock ? "1 " : "0 ") +
                     swapshot::FormatStageFloat(b.x) + " " + swapshot::FormatStageFloat(b.y) + " 0";
    }
    std::vector<engine::Vec2> cells;
    for (const Body& b : s.bodies)
        if (!b.rock) cells.push_back({b.x, b.y});
    s.wallOutlines = swapshot::CellOutlines(cells);
    return s;
}

// What one run measured.
struct Run {
    double buildMs = 0, teardownMs = 0;
    std::vector<double> frameMs;
    int bodies = 0, contacts = 0;
    double checksum = 0;  // sum of the rocks' final x and y
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const int n = static_cast<int>(v.size());
    if (p == 0.5) return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    return v[std::min(n - 1, static_cast<int>(std::ceil(p * n)) - 1)];
}

void Report(benchmark::State& state, const std::vector<Run>& runs) {
    if (runs.empty()) return;
    double build = 0, teardown = 0, median = 0, p99 = 0;
    for (const Run& r : runs) {
        build += r.buildMs;
        teardown += r.teardownMs;
        median += Percentile(r.frameMs, 0.5);
        p99 += Percentile(r.frameMs, 0.99);
    }
    const double n = static_cast<double>(runs.size());
    state.counters["build_ms"] = build / n;
    state.counters["frame_median_ms"] = median / n;
    state.counters["frame_p99_ms"] = p99 / n;
    state.counters["teardown_ms"] = teardown / n;
    state.counters["bodies"] = runs.back().bodies;
    state.counters["contacts_end"] = runs.back().contacts;
    state.counters["checksum"] = runs.back().checksum;
}

// ---- the game ----

// The play scene of a stage that holds only the player and its clear hole, far above the trays.
std::unique_ptr<engine::World> PlayScene() {
    auto world = std::make_unique<engine::World>();
    swapshot::PrepareGameWorld(*world);
    swapshot::DataManager::SetPlayStagecodeTextDirect({"peer play scene", "0 -300 300 0\n3 -296 300 0"});
    world->LoadSceneNow("DecodeStage");
    return world;
}

// The layout's codes built into the play scene (noinline: callgrind's --toggle-collect names it).
[[gnu::noinline]] int BuildPeerGame(engine::World& world, const Scene& scene) {
    int bodies = 0;
    for (const swapshot::TextResource& code : scene.codes)
        bodies += swapshot::DecodeStageScript::Build(world, Catalogue(), code);
    return bodies;
}

[[gnu::noinline]] void StepPeerGame(engine::World& world) { swapshot::StepFrame(world, kFrame); }

Run RunGame(const Scene& scene) {
    Run run;
    auto world = PlayScene();
    auto t0 = Clock::now();
    run.bodies = BuildPeerGame(*world, scene);
    run.buildMs = MsSince(t0);
    run.frameMs.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        auto t = Clock::now();
        StepPeerGame(*world);
        run.frameMs.push_back(MsSince(t));
    }
    for (b2Contact* c = engine::Box2DAccess::World(world->physics()).GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++run.contacts;
    for (engine::GameObject* rock : world->FindGameObjectsWithTag("ShiftableItem"))
        if (auto* body = rock->GetComponent<engine::Rigidbody2D>())
            run.checksum += static_cast<double>(body->position().x) + body->position().y;
    t0 = Clock::now();
    world.reset();
    run.teardownMs = MsSince(t0);
    return run;
}

void BM_PeerGame(benchmark::State& state) {
    if (!SetUpGame().empty()) return state.SkipWithError(SetUpGame().c_str());
    const Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    if (!scene.error.empty()) return state.SkipWithError(scene.error.c_str());
    // A first build outside the timing fills the template caches, as the game's first stage does.
    if (RunGame(scene).bodies != static_cast<int>(scene.bodies.size()))
        return state.SkipWithError("the stage code did not build every body");
    std::vector<Run> runs;
    for (auto _ : state) runs.push_back(RunGame(scene));
    Report(state, runs);
}

// ---- bare Box2D ----

struct BareWorld {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> walls;  // in the order made
};

[[gnu::noinline]] BareWorld BuildPeerBare(const Scene& scene) {
    BareWorld bare{std::make_unique<b2World>(b2Vec2(0.0f, -9.81f)), {}};
    b2World* world = bare.world.get();
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2CircleShape circle;
    circle.m_radius = kRockRadius;
    // The play scene's two bodies (its player and clear hole, far above the trays) come first in the game's world;
    // two far bodies here keep Box2D's tree, and so the pile, the same.
    for (float x : {-300.0f, -296.0f}) {
        b2BodyDef far;
        far.position.Set(x, 300);
        world->CreateBody(&far)->CreateFixture(&box, 0);
    }
    bare.walls.reserve(scene.bodies.size());
    for (const Body& b : scene.bodies) {
        b2BodyDef bd;
        bd.position.Set(b.x, b.y);
        b2FixtureDef fd;
        fd.friction = kFriction;
        fd.restitution = kRestitution;
        if (b.rock) {
            bd.type = b2_dynamicBody;
            bd.angularVelocity = swapshot::Rock::kStartSpin * engine::kDegToRad;
            fd.shape = &circle;
            fd.density = 1.0f;
        } else {
            fd.shape = &box;
            fd.density = 0.0f;
        }
        b2Body* body = world->CreateBody(&bd);
        body->CreateFixture(&fd);
        if (!b.rock) bare.walls.push_back(body);
    }
    return bare;
}

// Before its first step the game turns the walls' boxes into one loop of edges around each connected run
// (MergeWallTiles, as in every stage): the same Box2D calls in the same order here, so that the two trees, and
// so the piles, stay the same. Each outline's body stands at the first wall; it is first made with an edge's
// default segment, which the outline then replaces; then every wall's box goes.
void MergeWallsBare(BareWorld& bare, const Scene& scene) {
    b2World& world = *bare.world;
    if (bare.walls.size() < 2) return;
    const b2Vec2 origin = bare.walls.front()->GetPosition();
    auto body = [&] {
        b2BodyDef bd;
        bd.position = origin;
        return world.CreateBody(&bd);
    };
    for (const std::vector<engine::Vec2>& outline : scene.wallOutlines) {
        b2EdgeShape segment;
        segment.SetTwoSided({-0.5f, 0}, {0.5f, 0});
        b2Body* first = body();
        first->CreateFixture(&segment, 0);
        world.DestroyBody(first);
        std::vector<b2Vec2> corners;
        for (const engine::Vec2& p : outline) corners.push_back({p.x - origin.x, p.y - origin.y});
        b2ChainShape chain;
        chain.CreateLoop(corners.data(), static_cast<int32>(corners.size()));
        b2FixtureDef fd;
        fd.shape = &chain;
        fd.friction = kFriction;
        fd.restitution = kRestitution;
        body()->CreateFixture(&fd);
    }
    for (b2Body* wall : bare.walls) world.DestroyBody(wall);
    bare.walls.clear();
}

[[gnu::noinline]] void StepPeerBare(BareWorld& bare, const Scene& scene) {
    if (!bare.walls.empty()) MergeWallsBare(bare, scene);
    bare.world->Step(kFrame, 8, 3);
}

Run RunBare(const Scene& scene) {
    Run run;
    auto t0 = Clock::now();
    BareWorld bare = BuildPeerBare(scene);
    run.buildMs = MsSince(t0);
    b2World* world = bare.world.get();
    run.bodies = world->GetBodyCount() - 2;
    run.frameMs.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        auto t = Clock::now();
        StepPeerBare(bare, scene);
        run.frameMs.push_back(MsSince(t));
    }
    for (b2Contact* c = world->GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++run.contacts;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody)
            run.checksum += static_cast<double>(b->GetPosition().x) + b->GetPosition().y;
    t0 = Clock::now();
    bare.world.reset();
    run.teardownMs = MsSince(t0);
    return run;
}

void BM_PeerBare(benchmark::State& state) {
    const Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    if (!scene.error.empty()) return state.SkipWithError(scene.error.c_str());
    // A first run outside the timing, as the game's side has: both are timed with the heap already in use.
    RunBare(scene);
    std::vector<Run> runs;
    for (auto _ : state) runs.push_back(RunBare(scene));
    Report(state, runs);
}

BENCHMARK(BM_PeerGame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);
BENCHMARK(BM_PeerBare)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);

}  // namespace

int main(int argc, char** argv) {
    bench::KeepingReporter reporter;
    const int status = bench::RunRepeated(argc, argv, reporter);
    if (status) return status;
    auto counter = [&](const std::string& name, const char* key) {
        const auto* r = reporter.Find(name);
        if (!r) return 0.0;
        auto it = r->counters.find(key);
        return it == r->counters.end() ? 0.0 : it->second;
    };
    std::fprintf(stderr, "\npeer scene, fastest of the repetitions, game against bare Box2D:\n");
    for (const char* size : {"1000", "5000"}) {
        const std::string game = std::string("BM_PeerGame/") + size, bare = std::string("BM_PeerBare/") + size;
        const std::string at = std::string(" ") + (size[0] == '1' ? "1k" : "5k");
        bench::PrintRatio(("frame median" + at).c_str(), counter(game, "frame_median_ms"),
                          counter(bare, "frame_median_ms"), 1.08);
        bench::PrintRatio(("frame p99" + at).c_str(), counter(game, "frame_p99_ms"), counter(bare, "frame_p99_ms"), 0);
        bench::PrintRatio(("build" + at).c_str(), counter(game, "build_ms"), counter(bare, "build_ms"), 2.5);
        bench::PrintRatio(("teardown" + at).c_str(), counter(game, "teardown_ms"), counter(bare, "teardown_ms"), 0);
    }
    // Growth from 1k to 5k bodies: the game's factor over bare Box2D's.
    for (const char* key : {"build_ms", "frame_median_ms", "teardown_ms"}) {
        const double g1 = counter("BM_PeerGame/1000", key), g5 = counter("BM_PeerGame/5000", key);
        const double b1 = counter("BM_PeerBare/1000", key), b5 = counter("BM_PeerBare/5000", key);
        if (g1 > 0 && b1 > 0)
            bench::PrintRatio((std::string("growth 1k->5k ") + key).c_str(), g5 / g1, b5 / b1, 1.10, "x ");
    }
    return 0;
}
