#include "tools/stage_generator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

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
#include "tools/stage_sketch.h"

namespace swapshot {

namespace {

constexpr const char* kGeneratedKinds[] = {"Dog",       "Cat", "ReflectionWall", "TeleportWallPair",
                                           "BlackHole", "Oni", "Block"};

// The room: walls around x −7..7, y −4..4, so that the inside (x −6..6, y −3..3) sits in one view with room to
// spare around the player wherever it starts.
constexpr int kHalfWidth = 7, kHalfHeight = 4;
// What the checks of a candidate may cost, counted in candidate shots the solver plays.
constexpr long long kSolveBudget = 300;
constexpr long long kWithoutKindBudget = 300;
// Sketched candidates tried with one choice of kinds before the next choice.
constexpr int kSketchRound = 40;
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

// The kinds a sketched candidate builds its solution from, so that each is needed by construction.
constexpr const char* kSketchedKinds[] = {"Cat", "Oni", "ReflectionWall", "TeleportWallPair"};

// Kinds no stage needs on their own: taken away, they leave every shot free and the player unchased.
constexpr const char* kNeverNeeded[] = {"Block", "BlackHole"};

using SKind = SketchThing::Kind;

const char* TemplateOf(SKind kind) {
    switch (kind) {
        case SKind::Player:
            return "Player";
        case SKind::Rock:
            return "Rock";
        case SKind::Hole:
            return "ClearHole";
        case SKind::Cat:
            return "Cat";
        case SKind::Oni:
            return "Oni";
        case SKind::Wall:
            return "Wall";
        case SKind::ReflectionWall:
            return "ReflectionWall";
        case SKind::TeleportPair:
            return "TeleportWallPair";
    }
    return "Wall";
}

// Why a sketch was given up, by the check it could not meet.
struct Sketch {
    std::vector<SketchThing> things;
    std::set<std::string> kinds;
    std::string failed;  // empty: a candidate for the real checks
};

std::vector<SketchThing> Without(const std::vector<SketchThing>& things, const std::string& kind) {
    std::vector<SketchThing> kept;
    for (const SketchThing& t : things)
        if (TemplateOf(t.kind) != kind) kept.push_back(t);
    return kept;
}

// A candidate built from its solution: a chain of shots from the player to the rock in the hole, one link of it
// made by each chosen kind (a cat or an oni to swap with, a bank shot off reflection tiles, a shot through a
// teleport pair), then walls across every shorter way the sketch of its shots finds.
Sketch SketchCandidate(engine::SplitMix64& random, const std::set<std::string>& kinds, int minShots, int maxObjects) {
    Sketch s;
    s.kinds = kinds;
    std::vector<SketchThing>& things = s.things;
    for (int x = -kHalfWidth; x <= kHalfWidth; ++x)
        things.push_back({SKind::Wall, x, kHalfHeight}), things.push_back({SKind::Wall, x, -kHalfHeight});
    for (int y = -kHalfHeight + 1; y <= kHalfHeight - 1; ++y)
        things.push_back({SKind::Wall, -kHalfWidth, y}), things.push_back({SKind::Wall, kHalfWidth, y});
    const int links = std::min(maxObjects - 2, minShots + (random.Range(0, 3) == 0 ? 1 : 0));
    // Which link each kind makes (links count from 1, the last ends in the hole).
    int catLink = 0, oniLink = 0, bankLink = 0, portLink = 0;
    std::vector<int> free;
    for (int i = 1; i <= links; ++i) free.push_back(i);
    auto takeLink = [&](bool last) {
        std::vector<int> fit;
        for (int i : free)
            if (last || i < links) fit.push_back(i);
        if (fit.empty()) return 0;
        const int i = fit[static_cast<size_t>(random.Range(0, static_cast<int>(fit.size())))];
        free.erase(std::find(free.begin(), free.end(), i));
        return i;
    };
    if (s.kinds.count("Cat")) catLink = takeLink(false);
    if (s.kinds.count("Oni")) oniLink = takeLink(false);
    if (s.kinds.count("ReflectionWall")) bankLink = takeLink(true);
    if (s.kinds.count("TeleportWallPair")) portLink = takeLink(true);

    auto occupied = [&](int x, int y) {
        if (std::abs(x) >= kHalfWidth || std::abs(y) >= kHalfHeight) return true;
        for (const SketchThing& t : things) {
            if (t.kind == SKind::TeleportPair) {
                for (int end = 0; end < 2; ++end) {
                    const int cx = t.x + (end ? t.dx : 0), cy = t.y + (end ? t.dy : 0);
                    const bool upright = (end ? t.angleB : t.angleA) == 90;
                    if (upright ? (x == cx && std::abs(y - cy) <= 1) : (y == cy && std::abs(x - cx) <= 1)) return true;
                }
            } else if (t.x == x && t.y == y) {
                return true;
            }
        }
        return false;
    };
    // A unit of air round everything the player must tell apart.
    auto crowded = [&](int x, int y) {
        for (const SketchThing& t : things)
            if ((t.kind == SKind::Player || t.kind == SKind::Rock || t.kind == SKind::Cat || t.kind == SKind::Oni) &&
                std::max(std::abs(t.x - x), std::abs(t.y - y)) < 2)
                return true;
        return false;
    };
    auto randomCell = [&](int& x, int& y, bool air) {
        for (int tries = 0; tries < 40; ++tries) {
            x = random.Range(-kHalfWidth + 1, kHalfWidth), y = random.Range(-kHalfHeight + 1, kHalfHeight);
            if (!occupied(x, y) && !(air && crowded(x, y))) return true;
        }
        return false;
    };
    auto index = [&] { return static_cast<int>(things.size()); };
    // A free cell on the last leg of a shot, a few units on, near enough the leg's line to be struck.
    auto cellOnLeg = [&](const SketchShot& shot, int& x, int& y) {
        std::vector<std::pair<int, int>> cells;
        for (float t = 1.5f; t <= std::min(9.0f, shot.lastLeg - 0.6f); t += 0.5f) {
            const float px = shot.x + shot.dx * t, py = shot.y + shot.dy * t;
            const int cx = static_cast<int>(std::lround(px)), cy = static_cast<int>(std::lround(py));
            const float ox = static_cast<float>(cx) - shot.x, oy = static_cast<float>(cy) - shot.y;
            const float off = std::fabs(ox * shot.dy - oy * shot.dx);
            if (occupied(cx, cy) || crowded(cx, cy)) continue;
            if (off < 0.2f && (cells.empty() || cells.back() != std::make_pair(cx, cy))) cells.push_back({cx, cy});
        }
        if (cells.empty()) return false;
        std::tie(x, y) = cells[static_cast<size_t>(random.Range(0, static_cast<int>(cells.size())))];
        return true;
    };

    int px = 0, py = 0;
    if (!randomCell(px, py, true)) return s.failed = "room for the objects", s;
    things.push_back({SKind::Player, px, py});
    std::vector<int> chain = {index() - 1};  // indices of the things the solution swaps with, the player first
    // Each link's heading: the shot from the link before that strikes it.
    std::vector<std::pair<float, float>> headings;
    auto linksHold = [&] {
        for (size_t i = 1; i < chain.size(); ++i)
            if (TraceSketchShot(things, chain[i - 1], headings[i - 1].first, headings[i - 1].second).struck != chain[i])
                return false;
        return true;
    };
    for (int link = 1; link <= links; ++link) {
        const SketchThing here = things[static_cast<size_t>(chain.back())];
        float hx = 0, hy = 0;
        const SKind kind = link == catLink ? SKind::Cat : link == oniLink ? SKind::Oni : SKind::Rock;
        int x = 0, y = 0;
        bool placed = false;
        // A shot aimed near (tx, ty) that turns there (off a tile, through a pair) and has a free cell to strike
        // on its way on; the earlier links still clear.
        auto turnedShotLands = [&](int tx, int ty) {
            const float dx = static_cast<float>(tx - here.x) + (random.NextFloat() - 0.5f),
                        dy = static_cast<float>(ty - here.y) + (random.NextFloat() - 0.5f);
            const SketchShot shot = TraceSketchShot(things, chain.back(), dx, dy);
            if (!shot.turned || shot.struck >= 0 || !linksHold() || !cellOnLeg(shot, x, y)) return false;
            hx = dx, hy = dy;
            return true;
        };
        if (link == bankLink) {
            // Reflection tiles a few units off, and a target where a shot off them goes.
            for (int tries = 0; tries < 12 && !placed; ++tries) {
                const bool across = random.Range(0, 2) == 0;
                int wx = 0, wy = 0;
                if (!randomCell(wx, wy, false)) break;
                std::vector<SketchThing> tiles;
                for (int i = -1; i <= 1; ++i)
                    if (!occupied(wx + (across ? i : 0), wy + (across ? 0 : i)))
                        tiles.push_back({SKind::ReflectionWall, wx + (across ? i : 0), wy + (across ? 0 : i)});
                if (tiles.size() < 2) continue;
                const size_t before = things.size();
                things.insert(things.end(), tiles.begin(), tiles.end());
                if ((placed = turnedShotLands(wx, wy))) break;
                things.resize(before);
            }
        } else if (link == portLink) {
            for (int tries = 0; tries < 12 && !placed; ++tries) {
                SketchThing pair{SKind::TeleportPair};
                pair.angleA = 90 * random.Range(0, 2), pair.angleB = 90 * random.Range(0, 2);
                int ax = 0, ay = 0, bx = 0, by = 0;
                if (!randomCell(ax, ay, false) || !randomCell(bx, by, false)) break;
                pair.x = ax, pair.y = ay, pair.dx = bx - ax, pair.dy = by - ay;
                if (std::abs(pair.dx) + std::abs(pair.dy) < 4) continue;
                // Both walls on free cells, their ends too.
                bool room = true;
                for (int end = 0; end < 2 && room; ++end)
                    for (int i = -1; i <= 1 && room; ++i) {
                        const bool upright = (end ? pair.angleB : pair.angleA) == 90;
                        const int cx = (end ? bx : ax) + (upright ? 0 : i), cy = (end ? by : ay) + (upright ? i : 0);
                        room = !occupied(cx, cy);
                    }
                if (!room) continue;
                things.push_back(pair);
                if ((placed = turnedShotLands(ax, ay))) break;
                things.pop_back();
            }
        } else {
            // In plain sight of the last place, a few units off.
            for (int tries = 0; tries < 30 && !placed; ++tries) {
                if (!randomCell(x, y, true)) break;
                hx = static_cast<float>(x - here.x), hy = static_cast<float>(y - here.y);
                things.push_back({kind, x, y});
                placed = TraceSketchShot(things, chain.back(), hx, hy).struck == index() - 1;
                things.pop_back();
            }
        }
        if (!placed) return s.failed = "room for the objects", s;
        if (link == links) things.push_back({SKind::Hole, x, y});
        things.push_back({kind, x, y});
        chain.push_back(index() - 1);
        headings.push_back({hx, hy});
        if (!linksHold()) return s.failed = "room for the objects", s;
    }
    // A rock or two besides, so that the way is the player's to find.
    int objects = links + 2 + (portLink ? 1 : 0);
    for (int decoys = random.Range(1, 3), x = 0, y = 0; decoys > 0 && objects < maxObjects; --decoys) {
        if (!randomCell(x, y, true)) continue;
        things.push_back({SKind::Rock, x, y});
        if (linksHold())
            ++objects;
        else
            things.pop_back();
    }

    // The chain's links as places of the shot graph (its places are the player, then the swappable things in
    // the order of `things`).
    auto placeOf = [&](int thing) {
        int place = 0;
        for (int i = 0; i < thing; ++i) {
            const SKind k = things[static_cast<size_t>(i)].kind;
            place += k == SKind::Rock || k == SKind::Cat || k == SKind::Oni;
        }
        return things[static_cast<size_t>(thing)].kind == SKind::Player ? 0 : place + 1;
    };
    auto linksSure = [&](const ShotGraph& g) {
        for (size_t i = 1; i < chain.size(); ++i)
            if (!g.sure[static_cast<size_t>(placeOf(chain[i - 1]))][static_cast<size_t>(placeOf(chain[i]))])
                return false;
        return true;
    };
    ShotGraph graph = SketchShots(things);
    if (!linksSure(graph)) return s.failed = "solvable within " + std::to_string(minShots + 2) + " shots", s;
    // Walls across the shorter ways, one at a time.
    for (int cut = 0; cut < 8; ++cut) {
        const int fewest = graph.FewestMaybe();
        if (fewest < 0 || fewest >= links) break;
        const std::vector<int> way = graph.WayMaybe();
        bool walled = false;
        for (size_t k = 1; k < way.size() && !walled; ++k) {
            const int a = way[k - 1], b = way[k];
            bool intended = false;
            for (size_t i = 1; i < chain.size(); ++i)
                intended = intended || (placeOf(chain[i - 1]) == a && placeOf(chain[i]) == b);
            if (intended) continue;
            // Halfway along the shot's first leg, or a cell to either side of it there.
            const auto [vx, vy] = graph.via[static_cast<size_t>(a)][static_cast<size_t>(b)];
            const SketchThing& from = graph.places[static_cast<size_t>(a)];
            const float ux = vx - static_cast<float>(from.x), uy = vy - static_cast<float>(from.y);
            const float length = std::sqrt(ux * ux + uy * uy);
            for (const float t : {0.0f, 0.5f, -0.5f}) {
                if (walled || length <= 0) break;
                const int cx = static_cast<int>(std::lround(vx + ux / length * t * length));
                const int cy = static_cast<int>(std::lround(vy + uy / length * t * length));
                if (occupied(cx, cy)) continue;
                things.push_back({SKind::Wall, cx, cy});
                if (!linksHold()) {
                    things.pop_back();
                    continue;
                }
                ShotGraph next = SketchShots(things);
                if (!linksSure(next)) {
                    things.pop_back();
                    continue;
                }
                graph = std::move(next);
                walled = true;
            }
        }
        if (!walled) break;
    }
    const int fewest = graph.FewestMaybe(), sure = graph.FewestSure();
    if (fewest < minShots) return s.failed = "at least " + std::to_string(minShots) + " shots", s;
    if (sure < 0 || sure > minShots + 2)
        return s.failed = "solvable within " + std::to_string(minShots + 2) + " shots", s;
    // An oni's bullets are born a unit to the side of it where the player starts: never inside a wall or a thing.
    for (const SketchThing& oni : things) {
        if (oni.kind != SKind::Oni) continue;
        const int side = px < oni.x ? -1 : 1;
        if (occupied(oni.x + side, oni.y)) return s.failed = "an oni's bullets born in the open", s;
    }
    // The first shot is a choice: more than one thing in reach.
    if (std::count(graph.maybe[0].begin(), graph.maybe[0].end(), true) < 2)
        return s.failed = "a choice of first shots", s;
    for (const std::string& kind : s.kinds) {
        const int without = SketchShots(Without(things, kind)).FewestMaybe();
        if (without >= 0 && without <= sure) return s.failed = "every kind needed (" + kind + ")", s;
    }
    return s;
}

Candidate CandidateOf(const Sketch& s) {
    Candidate c;
    c.kinds = s.kinds;
    for (const SketchThing& t : s.things) {
        Line line{TemplateOf(t.kind), t.x, t.y, {}};
        if (t.kind == SKind::TeleportPair) line.status = {t.dx, t.dy, t.angleA, t.angleB};
        c.lines.push_back(std::move(line));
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
        options.kinds.empty() ? std::vector<std::string>(std::begin(kGeneratedKinds), std::end(kGeneratedKinds))
                              : options.kinds;
    std::map<std::string, int> failed;
    engine::SplitMix64 random(options.seed);
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

    // Kinds the sketch can make needed are built from their solution; any others by chance.
    std::vector<std::string> sketched;
    for (const std::string& kind : kinds)
        if (std::find(std::begin(kSketchedKinds), std::end(kSketchedKinds), kind) != std::end(kSketchedKinds))
            sketched.push_back(kind);
    // Swaps only exchange places: with the player, the hole's rock and n more things, no stage takes more than
    // n + 1 shots.
    if (options.minShots + 2 > options.maxObjects) {
        result.unmet.push_back("at least " + std::to_string(options.minShots) + " shots: takes " +
                               std::to_string(options.minShots + 2) + " objects, more than " +
                               std::to_string(options.maxObjects));
        return result;
    }
    // Blocks only stop shots and black holes only chase the player: a stage of these alone never needs them.
    if (sketched.empty() && std::all_of(kinds.begin(), kinds.end(), [](const std::string& kind) {
            return std::find(std::begin(kNeverNeeded), std::end(kNeverNeeded), kind) != std::end(kNeverNeeded);
        })) {
        std::string names;
        for (const std::string& kind : kinds) names += (names.empty() ? "" : ", ") + kind;
        result.unmet.push_back("every kind needed (" + names + "): they only stop shots or chase the player");
        return result;
    }
    std::set<std::string> roundKinds;
    int roundLeft = 0;
    while (elapsed() < options.seconds) {
        ++result.candidates;
        Candidate candidate;
        if (!sketched.empty()) {
            // One or two of the kinds, kept for a round of sketches, so that kinds which are harder to build a
            // stage round are found about as often as the others: a bank shot or a teleport pair has to land
            // on a free cell, and its round is longer.
            if (roundLeft-- <= 0) {
                std::vector<std::string> pool = sketched;
                roundKinds.clear();
                for (int i = 0, n = std::min<int>(static_cast<int>(pool.size()), random.Range(1, 3)); i < n; ++i) {
                    const int at = random.Range(0, static_cast<int>(pool.size()));
                    roundKinds.insert(pool[static_cast<size_t>(at)]);
                    pool.erase(pool.begin() + at);
                }
                const bool turned = roundKinds.count("ReflectionWall") || roundKinds.count("TeleportWallPair");
                roundLeft = kSketchRound * (turned ? 4 : 1) - 1;
            }
            const Sketch sketch = SketchCandidate(random, roundKinds, options.minShots, options.maxObjects);
            if (!sketch.failed.empty()) {
                ++failed[sketch.failed];
                continue;
            }
            candidate = CandidateOf(sketch);
        } else {
            candidate = MakeCandidate(random, kinds, options.maxObjects);
            // Cheap first: a hole the player sees from its start is one shot away.
            if (options.minShots > 1 &&
                InPlainSight(candidate, PlaceOf(candidate, "Player"), PlaceOf(candidate, "ClearHole"))) {
                ++failed["at least " + std::to_string(options.minShots) + " shots"];
                continue;
            }
        }
        const std::string code = CodeOf(*catalogue, candidate.lines, "");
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
        solve.workers = options.solveWorkers > 0 ? 1 : 0;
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
