#include "devices/wall_outline.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "devices/reflection_wall.h"
#include "devices/transform_move.h"
#include "devices/wall.h"
#include "engine/physics.h"

namespace swapshot {

namespace {
// Corners in half units, so that every corner of a unit cell is a whole number.
using Corner = std::pair<int, int>;

bool WholeNumber(float v) { return std::fabs(v - std::round(v)) < 1e-4f; }

// A tile whose box may join an outline: a unit box at a whole-number place, unturned, unscaled, with no body
// and nothing that moves it.
engine::BoxCollider2D* MergeableBox(engine::GameObject& tile) {
    auto* box = tile.GetComponent<engine::BoxCollider2D>();
    if (!box || !box->enabled() || box->isTrigger || box->attachedRigidbody()) return nullptr;
    if (box->size.x != 1 || box->size.y != 1 || box->offset.x != 0 || box->offset.y != 0) return nullptr;
    if (tile.rotation() != 0 || tile.lossyScale().x != 1 || tile.lossyScale().y != 1) return nullptr;
    const engine::Vec3 at = tile.position();
    if (!WholeNumber(at.x) || !WholeNumber(at.y)) return nullptr;
    for (engine::GameObject* o = &tile; o; o = o->parent())
        if (o->GetComponent<TransformMove>() || o->GetComponent<engine::Rigidbody2D>()) return nullptr;
    return box;
}
}  // namespace

std::vector<std::vector<engine::Vec2>> CellOutlines(const std::vector<engine::Vec2>& cells) {
    std::set<Corner> filled;
    for (const engine::Vec2& c : cells)
        filled.insert({static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y))});
    // Every side of a cell with no cell beyond it, directed with its cell on the left.
    std::multimap<Corner, Corner> edges;
    for (const auto& [x, y] : filled) {
        const int l = 2 * x - 1, r = 2 * x + 1, b = 2 * y - 1, t = 2 * y + 1;
        if (!filled.count({x, y - 1})) edges.insert({{l, b}, {r, b}});
        if (!filled.count({x + 1, y})) edges.insert({{r, b}, {r, t}});
        if (!filled.count({x, y + 1})) edges.insert({{r, t}, {l, t}});
        if (!filled.count({x - 1, y})) edges.insert({{l, t}, {l, b}});
    }
    std::vector<std::vector<engine::Vec2>> loops;
    while (!edges.empty()) {
        std::vector<Corner> loop;
        auto it = edges.begin();
        const Corner start = it->first;
        Corner from = it->first, to = it->second;
        edges.erase(it);
        loop.push_back(from);
        while (to != start) {
            // Where two cells touch only at a corner, two sides leave it: take the left turn, which keeps to
            // the cell just walked along, so each loop stays simple.
            const int dx = to.first - from.first, dy = to.second - from.second;
            auto [first, last] = edges.equal_range(to);
            if (first == last) break;  // cannot happen for a set of whole cells
            auto chosen = first;
            int best = -2;
            for (auto e = first; e != last; ++e) {
                const int ex = e->second.first - to.first, ey = e->second.second - to.second;
                const int cross = dx * ey - dy * ex;  // > 0 left, 0 straight, < 0 right
                const int rank = cross > 0 ? 1 : cross == 0 ? 0 : -1;
                if (rank > best) best = rank, chosen = e;
            }
            loop.push_back(to);
            from = to;
            to = chosen->second;
            edges.erase(chosen);
        }
        // Only the corners where the outline turns.
        std::vector<engine::Vec2> corners;
        const size_t n = loop.size();
        for (size_t i = 0; i < n; ++i) {
            const Corner& p = loop[(i + n - 1) % n];
            const Corner& c = loop[i];
            const Corner& q = loop[(i + 1) % n];
            const int cross = (c.first - p.first) * (q.second - c.second) - (c.second - p.second) * (q.first - c.first);
            if (cross != 0) corners.push_back({c.first * 0.5f, c.second * 0.5f});
        }
        if (corners.size() >= 3) loops.push_back(std::move(corners));
    }
    return loops;
}

void MergeWallTiles(engine::World& world) {
    // The tiles of each kind and material, in hierarchy order; the first of each holds the outlines.
    using Kind = std::tuple<int, float, float, float, int>;
    struct Group {
        engine::GameObject* host = nullptr;
        engine::BoxCollider2D* hostBox = nullptr;
        std::vector<engine::GameObject*> tiles;
        std::vector<engine::Vec2> cells;
    };
    std::map<Kind, Group> groups;
    world.Walk([&](const engine::GameObject& constTile) {
        auto& tile = const_cast<engine::GameObject&>(constTile);
        const int kind = tile.GetComponent<Wall>() ? 1 : tile.GetComponent<ReflectionWall>() ? 2 : 0;
        if (kind == 0 || !tile.activeInHierarchy()) return true;
        engine::BoxCollider2D* box = MergeableBox(tile);
        if (!box) return true;
        Group& g = groups[{kind, box->friction, box->bounciness, box->bounceThreshold, tile.layer}];
        if (!g.host) g.host = &tile, g.hostBox = box;
        g.tiles.push_back(&tile);
        g.cells.push_back(tile.position().xy());
        return true;
    });
    for (auto& [kind, g] : groups) {
        if (g.tiles.size() < 2) continue;
        const engine::Vec2 origin = g.host->position().xy();
        for (const std::vector<engine::Vec2>& outline : CellOutlines(g.cells)) {
            auto* edge = g.host->AddComponent<engine::EdgeCollider2D>();
            edge->friction = g.hostBox->friction;
            edge->bounciness = g.hostBox->bounciness;
            edge->bounceThreshold = g.hostBox->bounceThreshold;
            edge->density = g.hostBox->density;
            std::vector<engine::Vec2> local;
            for (const engine::Vec2& p : outline) local.push_back(p - origin);
            edge->points = std::move(local);
            edge->loop = true;
            edge->Rebuild();
        }
        for (engine::GameObject* tile : g.tiles) tile->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    }
}

}  // namespace swapshot
