/*
 * Walks a world's objects and turns what is missing or misplaced into lines of text for the
 * author. LintWorld looks for a player and a clear hole, then appends the findings of
 * LintPlacement, which can also be called alone. The shot checks read no world: ShotsSuggested
 * derives a number from the stage ID and the size of its set, and LintShots words a finding when a
 * result falls below it.
 */
#include "tools/stage_lint.h"

#include <algorithm>
#include <cstdio>

#include "devices/reflection_wall.h"
#include "devices/wall.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "objects/shift_bullet.h"
#include "objects/stage_object.h"
#include "play/clear_hole.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

namespace {

/// By component, not kind: a stage built but not yet started has not set its kinds.
bool IsWall(const engine::GameObject& o) { return o.GetComponent<Wall>() || o.GetComponent<ReflectionWall>(); }

/// The box an object's shapes cover in the world: its colliders' bounds, else its own place.
void ShapeBox(const engine::GameObject& o, engine::Vec2& lower, engine::Vec2& upper) {
    // The first usable bounds are taken as they are, so whatever the caller passed in never enters
    // the union.
    bool any = false;
    for (const auto* collider : o.GetComponents<engine::Collider2D>()) {
        engine::Vec2 lo, hi;
        if (!collider->Bounds(lo, hi)) continue;
        lower = any ? engine::Vec2{std::min(lower.x, lo.x), std::min(lower.y, lo.y)} : lo;
        upper = any ? engine::Vec2{std::max(upper.x, hi.x), std::max(upper.y, hi.y)} : hi;
        any = true;
    }
    if (!any) lower = upper = o.position().xy();
}

}  // namespace

std::vector<std::string> LintWorld(const engine::World& world) {
    std::vector<std::string> found;
    bool player = false, hole = false;
    world.Walk([&](const engine::GameObject& o) {
        // Inactive objects and those being destroyed don't count, so a player already marked for
        // destruction is reported as missing.
        if (!o.activeInHierarchy() || o.IsDestroying()) return false;
        player = player || o.tag == "Player";
        hole = hole || o.GetComponent<ClearHole>();
        return true;
    });
    if (!player) found.push_back("the stage has no player");
    if (!hole) found.push_back("the stage has no clear hole");
    for (std::string& line : LintPlacement(world)) found.push_back(std::move(line));
    return found;
}

std::vector<std::string> LintPlacement(const engine::World& world) {
    std::vector<std::string> found;
    bool walls = false;
    // Starts inside out so that the first wall replaces both corners.
    engine::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    world.Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroying()) return false;
        if (IsWall(o)) {
            engine::Vec2 lo, hi;
            ShapeBox(o, lo, hi);
            low = {std::min(low.x, lo.x), std::min(low.y, lo.y)};
            high = {std::max(high.x, hi.x), std::max(high.y, hi.y)};
            walls = true;
        }
        return true;
    });
    // Without walls the box is still inside out, and every placed object would count as outside
    // it.
    if (!walls) return found;
    // A second walk, because an object may be visited before the walls that enclose it. Only its
    // position is tested, and a point on the box's edge counts as inside.
    world.Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroying()) return false;
        const auto* so = o.GetComponent<StageObject>();
        if (!so || IsWall(o) || o.GetComponent<ShiftBullet>()) return true;
        // Placed objects only: the parts of a device are judged with the device.
        const engine::GameObject* parent = o.parent();
        if (parent && parent->GetComponent<StageObject>()) return true;
        const engine::Vec2 p = o.position().xy();
        if (p.x < low.x || p.x > high.x || p.y < low.y || p.y > high.y) {
            char line[200];
            std::snprintf(line, sizeof line, "%s at (%.2f, %.2f) lies outside every wall", o.name.c_str(),
                          static_cast<double>(p.x), static_cast<double>(p.y));
            found.push_back(line);
        }
        return true;
    });
    return found;
}

int ShotsSuggested(int stageID, const StageCodeData& stages) {
    const int set = stageID / 10, place = stageID % 10, count = stages.StageCount(set);
    // An ID ending in 0 has place 0 and is refused here.
    if (place < 1 || place > count) return 0;
    // Must come before the general rule: the second stage of a set of two suggests 3, where the
    // formula would give 1.
    if (place == count) return 3;
    return 1 + (place - 1) / 2;
}

std::string LintShots(int stageID, int shots, const StageCodeData& stages) {
    const int suggested = ShotsSuggested(stageID, stages);
    // An uncatalogued stage suggests 0, so it always ends here. Stage 15, if not the last of its
    // set, suggests 1 + 4 / 2 = 3, so 2 shots are reported and 3 are not.
    if (shots <= 0 || shots >= suggested) return {};
    const int set = stageID / 10, place = stageID % 10, count = stages.StageCount(set);
    const char* what = count == 1       ? "a set of its own, the final stage"
                       : place == count ? "the last of its set, its boss"
                                        : nullptr;
    char line[200];
    if (what)
        std::snprintf(line, sizeof line,
                      "stage %d-%d is cleared in %d shot%s, fewer than the %d its place (%s) suggests", set, place,
                      shots, shots == 1 ? "" : "s", suggested, what);
    else
        std::snprintf(
            line, sizeof line,
            "stage %d-%d is cleared in %d shot%s, fewer than the %d its place (stage %d of %d in its set) suggests",
            set, place, shots, shots == 1 ? "" : "s", suggested, place, count);
    return line;
}

}  // namespace swapshot
