#include "tools/stage_sketch.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace swapshot {

namespace {
// (Its own namespace: the game may be compiled as one unit, beside the solver's tracer.)
namespace sketch {

// The shot's radius and reach (as its template has them), a swappable thing's radius, and how much room a shot
// that surely strikes keeps from everything else (a shot that may strike squeezes past by as much).
constexpr float kShot = 0.14f, kReach = 40, kThing = 0.42f, kSpare = 0.1f;
constexpr int kSweep = 720;  // headings round a place
constexpr int kSureRun = 6;  // neighbouring headings of a sweep that strike the same way: a sure shot

using Kind = SketchThing::Kind;

struct Box {
    float cx, cy, hx, hy;
    Kind kind;
    int pair = -1, end = 0;  // a teleport wall: its pair (an index of `pairs`) and which of the two it is
};

struct Pair {
    float x[2], y[2];
    int angle[2];
};

// Quarter turns, exactly.
void Turn(float& x, float& y, int degrees) {
    const int quarters = ((degrees / 90) % 4 + 4) % 4;
    for (int q = 0; q < quarters; ++q) {
        const float t = x;
        x = -y;
        y = t;
    }
}

struct Scene {
    std::vector<Box> boxes;
    std::vector<Pair> pairs;
    std::vector<int> places;  // indices of the things a shot can swap with (the player first)

    explicit Scene(const std::vector<SketchThing>& things) : things_(things) {
        // Wall tiles of one kind in a row become one box, and lone tiles in a column too: the game draws a run
        // as one outline, and fewer boxes are quicker to trace.
        std::vector<const SketchThing*> tiles;
        for (size_t i = 0; i < things.size(); ++i) {
            const SketchThing& t = things[i];
            if (t.kind == Kind::Wall || t.kind == Kind::ReflectionWall) tiles.push_back(&t);
            if (t.kind == Kind::Player) places.insert(places.begin(), static_cast<int>(i));
            if (t.kind == Kind::Rock || t.kind == Kind::Cat || t.kind == Kind::Oni)
                places.push_back(static_cast<int>(i));
            if (t.kind == Kind::TeleportPair) {
                Pair p{{float(t.x), float(t.x + t.dx)}, {float(t.y), float(t.y + t.dy)}, {t.angleA, t.angleB}};
                for (int end = 0; end < 2; ++end) {
                    const bool upright = ((p.angle[end] / 90) % 2 + 2) % 2 == 1;
                    boxes.push_back({p.x[end], p.y[end], upright ? 0.15f : 1.0f, upright ? 1.0f : 0.15f,
                                     Kind::TeleportPair, static_cast<int>(pairs.size()), end});
                }
                pairs.push_back(p);
            }
        }
        auto at = [&](int x, int y, Kind kind) {
            for (const SketchThing* t : tiles)
                if (t->x == x && t->y == y && t->kind == kind) return true;
            return false;
        };
        std::vector<const SketchThing*> lone;
        for (const SketchThing* t : tiles) {
            if (at(t->x - 1, t->y, t->kind)) continue;  // not the first of its row run
            int end = t->x;
            while (at(end + 1, t->y, t->kind)) ++end;
            if (end == t->x) {
                lone.push_back(t);
                continue;
            }
            boxes.push_back({(t->x + end) / 2.0f, float(t->y), (end - t->x + 1) / 2.0f, 0.5f, t->kind});
        }
        auto loneAt = [&](int x, int y, Kind kind) {
            return std::any_of(lone.begin(), lone.end(),
                               [&](const SketchThing* t) { return t->x == x && t->y == y && t->kind == kind; });
        };
        for (const SketchThing* t : lone) {
            if (loneAt(t->x, t->y - 1, t->kind)) continue;
            int end = t->y;
            while (loneAt(t->x, end + 1, t->kind)) ++end;
            boxes.push_back({float(t->x), (t->y + end) / 2.0f, 0.5f, (end - t->y + 1) / 2.0f, t->kind});
        }
    }

    /// The shot from thing `from` along (dx, dy), everything grown by `grow` (less than 0: shrunk).
    SketchShot Trace(int from, float dx, float dy, float grow) const {
        SketchShot shot;
        float x = float(things_[static_cast<size_t>(from)].x), y = float(things_[static_cast<size_t>(from)].y);
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0) return shot;
        dx /= length, dy /= length;
        float life = kReach;
        for (int leg = 0; leg < 8 && life > 0; ++leg) {
            shot.x = x, shot.y = y, shot.dx = dx, shot.dy = dy;
            float best = life;
            int struck = -1, box = -1;
            float nx = 0, ny = 0;
            for (int p : places) {
                if (p == from) continue;
                const SketchThing& t = things_[static_cast<size_t>(p)];
                const float ox = float(t.x) - x, oy = float(t.y) - y, r = kThing + kShot + grow;
                const float along = ox * dx + oy * dy;
                const float off = ox * ox + oy * oy - along * along;
                if (along <= 0 || off > r * r) continue;
                const float enter = along - std::sqrt(r * r - off);
                if (enter > 1e-4f && enter < best) best = enter, struck = p, box = -1;
            }
            for (size_t b = 0; b < boxes.size(); ++b) {
                const Box& k = boxes[b];
                float low[2], high[2];
                const float origin[2] = {x, y}, d[2] = {dx, dy}, centre[2] = {k.cx, k.cy},
                            half[2] = {k.hx + kShot + grow, k.hy + kShot + grow};
                bool miss = false;
                for (int axis = 0; axis < 2 && !miss; ++axis) {
                    if (d[axis] == 0) {
                        miss = std::fabs(origin[axis] - centre[axis]) >= half[axis];
                        low[axis] = -1e30f, high[axis] = 1e30f;
                        continue;
                    }
                    const float t0 = (centre[axis] - half[axis] - origin[axis]) / d[axis];
                    const float t1 = (centre[axis] + half[axis] - origin[axis]) / d[axis];
                    low[axis] = std::min(t0, t1), high[axis] = std::max(t0, t1);
                }
                if (miss) continue;
                const float enter = std::max(low[0], low[1]), exit = std::min(high[0], high[1]);
                if (enter > exit || enter <= 1e-4f || enter >= best) continue;
                best = enter, struck = -1, box = static_cast<int>(b);
                if (low[0] >= low[1])
                    nx = dx > 0 ? -1.0f : 1.0f, ny = 0;
                else
                    nx = 0, ny = dy > 0 ? -1.0f : 1.0f;
            }
            if (leg == 0) shot.firstLeg = best;
            shot.lastLeg = best;
            if (struck >= 0) {
                shot.struck = struck;
                return shot;
            }
            if (box < 0) return shot;  // out of reach
            const Box& k = boxes[static_cast<size_t>(box)];
            if (k.kind == Kind::Wall) return shot;
            life -= best;
            x += dx * best, y += dy * best;
            // Off the face it met, as the contact response turns it.
            if (nx != 0) dx = -dx;
            if (ny != 0) dy = -dy;
            shot.turned = true;
            if (k.kind == Kind::TeleportPair) {
                const Pair& p = pairs[static_cast<size_t>(k.pair)];
                const int other = 1 - k.end;
                Turn(dx, dy, p.angle[other] - p.angle[k.end]);
                float ux = 0, uy = 1;
                Turn(ux, uy, p.angle[other]);
                x = p.x[other] + ux, y = p.y[other] + uy;
            } else {
                x += nx * 1e-3f, y += ny * 1e-3f;
            }
        }
        return shot;
    }

private:
    const std::vector<SketchThing>& things_;
};

// Headings round a place without sines: the points of a square's outline, each made a unit long.
void SweepHeading(int i, float& dx, float& dy) {
    const int side = i / (kSweep / 4);
    const float u = static_cast<float>(i % (kSweep / 4)) / (kSweep / 8.0f) - 1;
    const float xs[4] = {1, -u, -1, u}, ys[4] = {u, 1, -u, -1};
    dx = xs[side], dy = ys[side];
}

int Fewest(const ShotGraph& g, const std::vector<std::vector<bool>>& edges, std::vector<int>* way) {
    if (g.hole < 0) return -1;
    const size_t n = g.places.size();
    std::vector<int> depth(n, -1), from(n, -1);
    std::deque<int> queue{g.player};
    depth[static_cast<size_t>(g.player)] = 0;
    while (!queue.empty()) {
        const int a = queue.front();
        queue.pop_front();
        if (a == g.hole) break;
        for (size_t b = 0; b < n; ++b)
            if (edges[static_cast<size_t>(a)][b] && depth[b] < 0)
                depth[b] = depth[static_cast<size_t>(a)] + 1, from[b] = a, queue.push_back(static_cast<int>(b));
    }
    const int d = depth[static_cast<size_t>(g.hole)];
    if (way && d >= 0) {
        for (int at = g.hole; at >= 0; at = from[static_cast<size_t>(at)]) way->insert(way->begin(), at);
    }
    return d;
}

}  // namespace sketch
}  // namespace

int ShotGraph::FewestSure() const { return sketch::Fewest(*this, sure, nullptr); }
int ShotGraph::FewestMaybe() const { return sketch::Fewest(*this, maybe, nullptr); }
std::vector<int> ShotGraph::WayMaybe() const {
    std::vector<int> way;
    sketch::Fewest(*this, maybe, &way);
    return way;
}

SketchShot TraceSketchShot(const std::vector<SketchThing>& things, int from, float dx, float dy) {
    return sketch::Scene(things).Trace(from, dx, dy, 0);
}

ShotGraph SketchShots(const std::vector<SketchThing>& things) {
    const sketch::Scene scene(things);
    ShotGraph g;
    const size_t n = scene.places.size();
    std::vector<int> placeOf(things.size(), -1);
    for (size_t i = 0; i < n; ++i) {
        g.places.push_back(things[static_cast<size_t>(scene.places[i])]);
        placeOf[static_cast<size_t>(scene.places[i])] = static_cast<int>(i);
    }
    g.sure.assign(n, std::vector<bool>(n, false));
    g.maybe = g.sure;
    g.via.assign(n, std::vector<std::pair<float, float>>(n, {0.0f, 0.0f}));
    if (n == 0 || g.places[0].kind != SketchThing::Kind::Player) return g;
    for (const SketchThing& t : things)
        if (t.kind == SketchThing::Kind::Hole)
            for (size_t i = 1; i < n; ++i)
                if (g.places[i].x == t.x && g.places[i].y == t.y) g.hole = static_cast<int>(i);
    for (size_t a = 0; a < n; ++a) {
        const int from = scene.places[a];
        auto mark = [&](const SketchShot& shot, float dx, float dy, bool sure) {
            if (shot.struck < 0) return;
            const size_t b = static_cast<size_t>(placeOf[static_cast<size_t>(shot.struck)]);
            if (sure) g.sure[a][b] = true;
            if (!g.maybe[a][b]) {
                g.maybe[a][b] = true;
                // Halfway to the first thing it meets.
                const float length = std::sqrt(dx * dx + dy * dy), reach = shot.firstLeg / 2;
                const SketchThing& f = things[static_cast<size_t>(from)];
                g.via[a][b] = {float(f.x) + dx / length * reach, float(f.y) + dy / length * reach};
            }
        };
        // Aimed at each thing's middle, as the solver aims first.
        for (size_t b = 0; b < n; ++b) {
            if (b == a) continue;
            const float dx = float(g.places[b].x - g.places[a].x), dy = float(g.places[b].y - g.places[a].y);
            mark(scene.Trace(from, dx, dy, sketch::kSpare), dx, dy, true);
            mark(scene.Trace(from, dx, dy, -sketch::kSpare), dx, dy, false);
        }
        // The sweep: runs of headings that strike the same thing the same way are sure; any heading may.
        int runStruck = -2, runLength = 0;
        bool runTurned = false;
        auto closeRun = [&] {
            if (runStruck >= 0 && runLength >= sketch::kSureRun) {
                const size_t b = static_cast<size_t>(placeOf[static_cast<size_t>(runStruck)]);
                g.sure[a][b] = true;
                g.maybe[a][b] = true;
            }
        };
        for (int i = 0; i < sketch::kSweep; ++i) {
            float dx = 0, dy = 0;
            sketch::SweepHeading(i, dx, dy);
            const SketchShot loose = scene.Trace(from, dx, dy, -sketch::kSpare);
            mark(loose, dx, dy, false);
            const SketchShot plain = scene.Trace(from, dx, dy, 0);
            if (plain.struck == runStruck && plain.turned == runTurned) {
                ++runLength;
            } else {
                closeRun();
                runStruck = plain.struck, runTurned = plain.turned, runLength = 1;
            }
        }
        closeRun();
    }
    return g;
}

}  // namespace swapshot
