#include "tools/stage_generator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "camera/move_camera.h"
#include "engine/camera.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"
#include "play/clear_hole.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_object_data.h"
#include "tools/stage_lint.h"

namespace swapshot {

namespace {

constexpr const char* kGeneratedKinds[] = {"Dog", "Cat", "ReflectionWall", "TeleportWallPair", "BlackHole", "Oni", "Block"};

// The room: walls around x −7..7, y −4..4, so that the inside (x −6..6, y −3..3) sits in one view with room to
// spare around the player wherever it starts.
constexpr int kHalfWidth = 7, kHalfHeight = 4;
// What the checks of a candidate may cost, counted in candidate shots the solver plays.
constexpr long long kSolveBudget = 1500;
constexpr long long kWithoutKindBudget = 1500;
// The view at the moment of control: 16 units high, 16:9; the hole's radius; the pause button's corner.
constexpr float kViewHalfHeight = 8, kViewHalfWidth = 8.0f * 16 / 9, kMargin = 0.5f, kHoleRadius = 0.6f,
                kPauseCorner = 2;

struct Line {
    std::string kind;
    int x = 0, y = 0;
    std::vector<int> status;
};

struct Candidate {
    std::vector<Line> lines;
    std::set<std::string> kinds;  // the chosen kinds it uses
};

std::string CodeOf(const StageObjectData& catalogue, const std::vector<Line>& lines, const std::string& without) {
    std::ostringstream code;
    bool first = true;
    for (const Line& line : lines) {
        if (line.kind == without) continue;
        if (!first) code << "\n";
        first = false;
        code << catalogue.IndexOf(line.kind) << " " << line.x << " " << line.y << " 0";
        for (int value : line.status) code << " " << value;
    }
    return code.str();
}

// Places the candidate's objects on free cells of the room.
Candidate MakeCandidate(engine::SplitMix64& random, const std::vector<std::string>& kinds, int maxObjects) {
    Candidate c;
    std::set<std::pair<int, int>> taken;
    auto wall = [&](const char* kind, int x, int y) {
        if (taken.insert({x, y}).second) c.lines.push_back({kind, x, y, {}});
    };
    for (int x = -kHalfWidth; x <= kHalfWidth; ++x) wall("Wall", x, kHalfHeight), wall("Wall", x, -kHalfHeight);
    for (int y = -kHalfHeight + 1; y <= kHalfHeight - 1; ++y) wall("Wall", -kHalfWidth, y), wall("Wall", kHalfWidth, y);

    // The kinds of this candidate: one or two of those asked for.
    std::vector<std::string> pool = kinds;
    const int count = std::min<int>(static_cast<int>(pool.size()), random.Range(1, 3));
    for (int i = 0; i < count; ++i) {
        const int at = random.Range(0, static_cast<int>(pool.size()));
        c.kinds.insert(pool[static_cast<size_t>(at)]);
        pool.erase(pool.begin() + at);
    }

    // Inner walls: short straight runs, of reflection tiles when that kind is chosen.
    const int runs = random.Range(1, 4);
    for (int r = 0; r < runs; ++r) {
        const bool across = random.Range(0, 2) == 0;
        const int length = random.Range(2, 5);
        int x = random.Range(-kHalfWidth + 1, kHalfWidth), y = random.Range(-kHalfHeight + 1, kHalfHeight);
        const char* kind = c.kinds.count("ReflectionWall") && r == 0 ? "ReflectionWall" : "Wall";
        for (int i = 0; i < length; ++i, across ? ++x : ++y)
            if (std::abs(x) < kHalfWidth && std::abs(y) < kHalfHeight) wall(kind, x, y);
    }
    auto freeCell = [&](std::pair<int, int>& cell) {
        for (int tries = 0; tries < 64; ++tries) {
            cell = {random.Range(-kHalfWidth + 1, kHalfWidth), random.Range(-kHalfHeight + 1, kHalfHeight)};
            if (!taken.count(cell)) return taken.insert(cell), true;
        }
        return false;
    };
    std::pair<int, int> cell;
    int placed = 0;
    auto place = [&](const std::string& kind, std::vector<int> status = {}) {
        if (placed >= maxObjects || !freeCell(cell)) return false;
        c.lines.push_back({kind, cell.first, cell.second, std::move(status)});
        ++placed;
        return true;
    };
    place("Player");
    const std::pair<int, int> player = cell;
    // The hole a few units from the player at least.
    for (int tries = 0; tries < 16; ++tries) {
        if (!freeCell(cell)) break;
        if (std::abs(cell.first - player.first) + std::abs(cell.second - player.second) >= 5 || tries == 15) {
            // The player lands where its target stood: a rock in the hole is what a chain of swaps ends on.
            c.lines.push_back({"ClearHole", cell.first, cell.second, {}});
            c.lines.push_back({"Rock", cell.first, cell.second, {}});
            placed += 2;
            break;
        }
        taken.erase(cell);
    }
    const int rocks = random.Range(1, 3);
    for (int i = 0; i < rocks; ++i) place("Rock");
    for (const std::string& kind : c.kinds) {
        if (kind == "ReflectionWall") continue;
        if (kind == "Dog")
            place(kind, {2 * random.Range(0, 4)});  // along an axis
        else if (kind == "TeleportWallPair") {
            std::pair<int, int> second;
            if (freeCell(second))
                place(kind, {second.first, second.second, 90 * random.Range(0, 2), 90 * random.Range(0, 2)});
        } else {
            place(kind);
        }
    }
    return c;
}

// Whether a shot from `from` to `to` would pass every wall tile of the candidate (the shot's own radius added to
// each tile's half width): then the player could swap with what stands at `to` at once.
bool InPlainSight(const Candidate& c, engine::Vec2 from, engine::Vec2 to) {
    constexpr float kReach = 0.5f + 0.3f;
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    const int steps = std::max(2, static_cast<int>(length * 8));
    for (const Line& line : c.lines) {
        if (line.kind != "Wall" && line.kind != "ReflectionWall") continue;
        for (int i = 1; i < steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t;
            if (std::fabs(x - static_cast<float>(line.x)) < kReach &&
                std::fabs(y - static_cast<float>(line.y)) < kReach)
                return false;
        }
    }
    return true;
}

engine::Vec2 PlaceOf(const Candidate& c, const char* kind) {
    for (const Line& line : c.lines)
        if (line.kind == kind) return {static_cast<float>(line.x), static_cast<float>(line.y)};
    return {};
}

// The run of the stage with no input: the frame of control, whether the hole is in view then, and whether the
// player is still alive four seconds of play after it.
struct IdleLook {
    bool built = false, inView = false, survives = false, placement = false;
};
IdleLook LookIdle(const std::string& code, const SolverRunMaker& makeRun) {
    IdleLook look;
    engine::StartFreshRun();
    DataManager::SetPlayStagecodeTextDirect({"generated", code});
    std::unique_ptr<SolverRun> run = makeRun();
    engine::World& world = run->world();
    world.LoadSceneNow("DecodeStage");
    auto player = [&]() -> Player* {
        engine::GameObject* o = world.FindWithTag(tags::kPlayer);
        return o && o->activeInHierarchy() && !o->IsDestroying() ? o->GetComponent<Player>() : nullptr;
    };
    long long frame = 0;
    run->SetScript("");
    auto controlled = [&] {
        Player* p = player();
        engine::Camera* camera = world.mainCamera();
        auto* mover = camera ? camera->gameObject().GetComponent<MoveCamera>() : nullptr;
        return p && p->canFire && mover && mover->GetStats() == CameraState::Stay && world.time.time > 0.5;
    };
    while (frame < 1200 && player() && !controlled()) run->Step(++frame);
    if (!player() || !controlled()) return look;
    look.built = true;
    look.placement = LintPlacement(world).empty();
    const engine::Vec3 eye = world.mainCamera()->gameObject().position();
    engine::GameObject* hole = nullptr;
    world.Walk([&](const engine::GameObject& o) {
        if (o.GetComponent<ClearHole>()) hole = const_cast<engine::GameObject*>(&o);
        return !hole;
    });
    if (hole) {
        const float dx = hole->position().x - eye.x, dy = hole->position().y - eye.y;
        const float reach = kMargin + kHoleRadius;
        const bool inside = std::fabs(dx) <= kViewHalfWidth - reach && std::fabs(dy) <= kViewHalfHeight - reach;
        const bool underPause =
            dx > kViewHalfWidth - kPauseCorner - kHoleRadius && dy > kViewHalfHeight - kPauseCorner - kHoleRadius;
        look.inView = inside && !underPause;
    }
    for (long long end = frame + 240; frame < end && player();) run->Step(++frame);
    look.survives = player() != nullptr;
    return look;
}

}  // namespace

std::span<const char* const> GeneratorKinds() { return kGeneratedKinds; }

GenerateResult GenerateStage(const GenerateOptions& options, const SolverRunMaker& makeRun) {
    GenerateResult result;
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    if (!catalogue) return result;
    const std::vector<std::string> kinds =
        options.kinds.empty() ? std::vector<std::string>(std::begin(kGeneratedKinds), std::end(kGeneratedKinds)) : options.kinds;
    std::map<std::string, int> failed;
    engine::SplitMix64 random(options.seed);
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

    while (elapsed() < options.seconds) {
        ++result.candidates;
        const Candidate candidate = MakeCandidate(random, kinds, options.maxObjects);
        const std::string code = CodeOf(*catalogue, candidate.lines, "");
        // Cheap first: a hole the player sees from its start is one shot away.
        if (options.minShots > 1 &&
            InPlainSight(candidate, PlaceOf(candidate, "Player"), PlaceOf(candidate, "ClearHole"))) {
            ++failed["at least " + std::to_string(options.minShots) + " shots"];
            continue;
        }
        const IdleLook look = LookIdle(code, makeRun);
        if (!look.built) {
            ++failed["the player gets control"];
            continue;
        }
        if (!look.placement) {
            ++failed["every object inside the walls"];
            continue;
        }
        if (!look.inView) {
            ++failed["the hole in view at control, clear of the pause button"];
            continue;
        }
        if (!look.survives) {
            ++failed["an idle player alive 4 s after control"];
            continue;
        }
        SolveOptions solve;
        solve.maxShots = options.minShots + 2;
        solve.seconds = 1e9;  // the budget below ends the search, the same on every machine
        solve.maxSimulations = kSolveBudget;
        const SolveResult solved = SolveStage({"generated", code}, 0, solve, makeRun);
        if (solved.outcome != SolveResult::Outcome::Solved) {
            ++failed["solvable within " + std::to_string(solve.maxShots) + " shots"];
            continue;
        }
        const int shots = static_cast<int>(solved.shots.size());
        if (shots < options.minShots) {
            ++failed["at least " + std::to_string(options.minShots) + " shots"];
            continue;
        }
        // Every kind it uses is needed: without it the stage cannot be cleared in as few shots.
        bool needed = true;
        for (const std::string& kind : candidate.kinds) {
            SolveOptions without = solve;
            without.maxShots = shots;
            without.maxSimulations = kWithoutKindBudget;
            const SolveResult r =
                SolveStage({"generated", CodeOf(*catalogue, candidate.lines, kind)}, 0, without, makeRun);
            if (r.outcome != SolveResult::Outcome::NotFound) {
                needed = false;
                ++failed["every kind needed (" + kind + ")"];
                break;
            }
        }
        if (!needed) continue;
        result.found = true;
        result.code = code;
        result.shots = shots;
        return result;
    }
    for (const auto& [check, count] : failed)
        result.unmet.push_back(check + ": " + std::to_string(count) + " candidates failed");
    return result;
}

}  // namespace swapshot
