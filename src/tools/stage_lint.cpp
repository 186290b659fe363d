/*
 * Turns a built stage, or the pars stored for the catalogue, into lines of text, one for each
 * finding, so an empty result means nothing was found. Two checks read a world: LintWorld looks
 * for a player and a clear hole, then appends what LintPlacement finds by measuring objects
 * against the box round the walls. The other two work on pars: LintShots compares one solved count
 * with its par, and LintRamp compares pars within and between sets. Nothing is kept between calls,
 * so the checks can run in any order.
 */
#include "tools/stage_lint.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "devices/reflection_wall.h"
#include "devices/wall.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "objects/shift_bullet.h"
#include "objects/stage_object.h"
#include "objects/tags.h"
#include "play/clear_hole.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

namespace {

/// By component, not kind: a stage built but not yet started has not set its kinds.
bool IsWall(const engine::GameObject& o) { return o.GetComponent<Wall>() || o.GetComponent<ReflectionWall>(); }

/// The box an object's shapes cover in the world: its colliders' bounds, else its own place.
void ShapeBox(const engine::GameObject& o, engine::Vec2& lower, engine::Vec2& upper) {
    bool any = false;
    for (const auto* collider : o.GetComponents<engine::Collider2D>()) {
        engine::Vec2 lo, hi;
        if (!collider->Bounds(lo, hi)) continue;
        // The first bounds are copied, not merged, because the caller's `lower` and `upper` may
        // hold anything until then.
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
        if (!o.activeInHierarchy() || o.IsDestroying()) return false;
        player = player || o.tag == tags::kPlayer;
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
    // Starts inside out, so the first wall replaces both corners; the box means nothing until
    // `walls` is set.
    engine::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    world.Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroying()) return false;
        if (IsWall(o)) {
            engine::Vec2 lo, hi;
            ShapeBox(o, lo, hi);
            // One box round all walls: walls over (-5,-3) to (-4,3) and (4,-3) to (5,3) give
            // (-5,-3) to (5,3), so the gap between them counts as inside.
            low = {std::min(low.x, lo.x), std::min(low.y, lo.y)};
            high = {std::max(high.x, hi.x), std::max(high.y, hi.y)};
            walls = true;
        }
        return true;
    });
    if (!walls) {
        found.push_back("the stage has no walls: nothing holds the player or the shots on it");
        return found;
    }
    // A second walk, since the box must be complete before an object can be judged against it.
    world.Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroying()) return false;
        const auto* so = o.GetComponent<StageObject>();
        if (!so || IsWall(o) || o.GetComponent<ShiftBullet>()) return true;
        // Placed objects only: the parts of a device are judged with the device.
        const engine::GameObject* parent = o.parent();
        if (parent && parent->GetComponent<StageObject>()) return true;
        const engine::Vec2 p = o.position().xy();
        // Judged by the object's position alone, not its shape; a position exactly on the box's
        // edge passes.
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

std::string LintShots(int stageID, int shots, const StageCodeData& stages) {
    const std::optional<int> par = stages.Par(stageID);
    // A count of zero or less is no result to compare, and the par is tested for presence before
    // it is read.
    if (shots <= 0 || !par || shots == *par) return {};
    // The last digit is the place and the rest the set: 47 is stage 4-7.
    const int set = stageID / 10, place = stageID % 10;
    char line[240];
    if (shots < *par)
        std::snprintf(line, sizeof line,
                      "stage %d-%d is cleared in %d shot%s, fewer than its par of %d: a shortcut; change the stage "
                      "until its design is the shortest way",
                      set, place, shots, shots == 1 ? "" : "s", *par);
    else
        std::snprintf(line, sizeof line,
                      "stage %d-%d needs %d shots, more than its par of %d: the design's way no longer clears it", set,
                      place, shots, *par);
    return line;
}

std::vector<std::string> LintRamp(const StageCodeData& stages) {
    std::vector<std::string> found;
    auto say = [&](const std::string& line) { found.push_back(line); };
    double previousMean = 0;
    for (int set = 1; set <= stages.SetCount(); ++set) {
        const int count = stages.StageCount(set);
        std::vector<int> pars;
        for (int place = 1; place <= count; ++place)
            if (auto par = stages.Par(set * 10 + place)) pars.push_back(*par);
        const std::string name = "set " + std::to_string(set);
        // An empty set must leave here: below, its pars are read by `back()` and its count divides
        // the sum.
        if (count == 0) continue;
        // A missing par shifts the later ones forward, so `pars[place - 1]` would name the wrong
        // stage.
        if (static_cast<int>(pars.size()) != count) {
            say(name + " has stages without a par");
            continue;
        }
        // A last set of one stage is judged only by its own minimum, not by the set rules or the
        // mean.
        if (set == stages.SetCount() && count == 1) {
            if (pars[0] < 5) say("the final stage's par is " + std::to_string(pars[0]) + ", fewer than 5");
            continue;
        }
        const int most = *std::max_element(pars.begin(), pars.end());
        // Pars 1, 4, 3 are reported although 3 meets the minimum, because 4 is the most; 2, 4, 4
        // pass, as a tie is enough.
        if (pars.back() < 3 || pars.back() < most)
            say(name + "'s last stage has par " + std::to_string(pars.back()) +
                ": the last stage takes at least 3 and the most of its set");
        if (set >= 2)
            for (int place = 2; place <= count; ++place)
                if (pars[static_cast<size_t>(place - 1)] == 1)
                    say("stage " + std::to_string(set) + "-" + std::to_string(place) +
                        " has par 1: only a set's first stage may take one shot");
        double sum = 0;
        for (int par : pars) sum += par;
        const double mean = sum / count;
        char figure[64];
        std::snprintf(figure, sizeof figure, "%.2f", mean);
        if (mean < previousMean) say(name + "'s mean par " + figure + " falls below the set before");
        if (set == 6 && mean < 3) say(name + "'s mean par " + figure + " is below 3");
        // Sets skipped above never get here, so the next mean is compared with that of the last
        // set judged in full.
        previousMean = mean;
    }
    return found;
}

}  // namespace swapshot
