#include "tools/shot_tracer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "objects/prediction_line.h"
#include "objects/shift_bullet.h"
#include "objects/shot_turn.h"
#include "objects/stage_object.h"
#include "objects/tags.h"

namespace swapshot {

namespace {

constexpr int kBankSweep = 720;  // headings round the player looked at for bank shots
constexpr float kAimReach = 3;   // taps land this far from the player along the heading

engine::Vec2 SweepHeadingAt(float step) {
    const float angle = 6.2831853f * step / kBankSweep;
    return {std::cos(angle), std::sin(angle)};
}
engine::Vec2 SweepHeading(int step) { return SweepHeadingAt(static_cast<float>(step)); }

/// The stage object an object belongs to: itself or the nearest parent with one.
const StageObject* StageObjectOf(const engine::GameObject* o) {
    for (; o; o = o->parent())
        if (const auto* so = o->GetComponent<StageObject>()) return so;
    return nullptr;
}

/// Where a shot fired now along a heading would end: followed through every redirection the things it meets
/// make (each says how by its TurnShot), until it strikes something, leaves the screen or runs out of reach.
/// It only proposes aims; every proposal is then played by the game itself.
struct ShotPath {
    std::string signature;                       // what the shot meets, in order
    const engine::GameObject* target = nullptr;  // the shiftable object it strikes, if any
};

class ShotTracer {
public:
    explicit ShotTracer(engine::World& world) : world_(world) {
        engine::GameObject* player = world.FindWithTag(tags::kPlayer);
        const ShiftBullet::Shape shot = ShiftBullet::ShapeOf(player);
        if (player) from_ = player->position().xy();
        radius_ = std::max(0.01f, shot.radius);
        reach_ = shot.reach;
        if (engine::Camera* camera = world.mainCamera()) {
            const engine::Vec3 a = camera->ViewportToWorldPoint({0, 0});
            const engine::Vec3 b = camera->ViewportToWorldPoint({1, 1});
            low_ = {std::min(a.x, b.x), std::min(a.y, b.y)};
            high_ = {std::max(a.x, b.x), std::max(a.y, b.y)};
        }
        world.Walk([&](const engine::GameObject& o) {
            if (!o.activeInHierarchy()) return false;
            if (const auto* so = o.GetComponent<StageObject>())
                if (const float r = so->ShotIntake(); r > 0) intakes_.push_back({so, o.position().xy(), r});
            return true;
        });
    }

    engine::Vec2 from() const { return from_; }

    ShotPath Trace(engine::Vec2 heading) const {
        ShotPath path;
        engine::Vec2 at = from_, dir = heading.Normalized();
        float life = reach_;
        const engine::GameObject* skip = nullptr;  // the object the shot has just come out of
        const unsigned mask = static_cast<unsigned>(PredictionLine::kLayerMask);
        for (int leg = 0; leg < 12 && life > 0; ++leg) {
            const float reach = std::min(life, ToScreenEdge(at, dir));
            if (reach <= 0) break;
            const engine::RaycastHit hit = world_.physics().CircleCast(at, radius_, dir, reach, mask);
            const Intake* through = nullptr;
            float enter = hit ? hit.distance : reach;
            for (const Intake& c : intakes_) {
                if (&c.object->gameObject() == skip) continue;
                const engine::Vec2 to = c.centre - at;
                const float along = to.x * dir.x + to.y * dir.y;
                const float r = c.radius + radius_;
                const float off2 = to.x * to.x + to.y * to.y - along * along;
                if (along < 0 || off2 > r * r) continue;
                const float t = std::max(0.0f, along - std::sqrt(r * r - off2));
                if (t < enter) enter = t, through = &c;
            }
            const StageObject* so = nullptr;
            ShotMeet meet{at + dir * enter, {}, dir};
            if (through) {
                so = through->object;
                path.signature += "c" + Id(&so->gameObject());
            } else {
                if (!hit) break;
                const engine::GameObject& struck = hit.collider->gameObject();
                path.signature += Id(&struck);
                if (tags::IsShiftable(struck)) {
                    path.target = &struck;
                    return path;
                }
                so = StageObjectOf(&struck);
                meet.normal = hit.normal;
            }
            life -= enter;
            const ShotTurn turn = so ? so->TurnShot(meet) : ShotTurn{};
            if (turn.kind == ShotTurn::Kind::Stop) break;
            at = turn.at;
            dir = turn.heading;
            skip = turn.exit;
        }
        return path;
    }

private:
    /// An object the shot passes into (an open crack).
    struct Intake {
        const StageObject* object;
        engine::Vec2 centre;
        float radius;
    };

    static std::string Id(const engine::GameObject* o) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(o)) + ' ';
    }

    /// How far the shot flies from `at` along `dir` before the camera loses it (it dies off screen).
    float ToScreenEdge(engine::Vec2 at, engine::Vec2 dir) const {
        if (high_.x <= low_.x) return reach_;
        if (at.x < low_.x || at.x > high_.x || at.y < low_.y || at.y > high_.y) return 0;
        float t = reach_;
        if (dir.x > 1e-6f) t = std::min(t, (high_.x - at.x) / dir.x);
        if (dir.x < -1e-6f) t = std::min(t, (low_.x - at.x) / dir.x);
        if (dir.y > 1e-6f) t = std::min(t, (high_.y - at.y) / dir.y);
        if (dir.y < -1e-6f) t = std::min(t, (low_.y - at.y) / dir.y);
        return t;
    }

    engine::World& world_;
    engine::Vec2 from_;
    float radius_ = 0.01f;
    float reach_ = 0;
    engine::Vec2 low_, high_;
    std::vector<Intake> intakes_;
};

}  // namespace

std::vector<engine::Vec2> AimsOf(engine::World& world, bool moving) {
    const ShotTracer tracer(world);
    std::vector<engine::Vec2> aims;
    std::unordered_set<std::string> ways;
    auto wayOf = [&](const ShotPath& path) {
        return moving ? path.signature : std::to_string(reinterpret_cast<std::uintptr_t>(path.target));
    };
    const engine::Vec2 from = tracer.from();
    world.Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (tags::IsShiftable(o) && !o.IsDestroying()) {
            const engine::Vec2 p = o.position().xy();
            aims.push_back(p);
            const ShotPath path = tracer.Trace(p - from);
            if (path.target) ways.insert(wayOf(path));
        }
        return true;
    });
    std::vector<ShotPath> sweep(kBankSweep);
    for (int i = 0; i < kBankSweep; ++i) sweep[static_cast<size_t>(i)] = tracer.Trace(SweepHeading(i));
    // Runs of equal paths, the sweep taken as a circle: start where a run begins.
    int first = 0;
    while (first < kBankSweep && sweep[static_cast<size_t>(first)].signature ==
                                     sweep[static_cast<size_t>((first + kBankSweep - 1) % kBankSweep)].signature)
        ++first;
    if (first == kBankSweep) first = 0;
    // Each new way's widest run, aimed at its middle: the heading farthest from the edges of the way.
    struct Run {
        float middle;
        int length;
    };
    std::vector<std::pair<std::string, Run>> runs;
    for (int i = 0; i < kBankSweep;) {
        const ShotPath& path = sweep[static_cast<size_t>((first + i) % kBankSweep)];
        int length = 1;
        while (i + length < kBankSweep &&
               sweep[static_cast<size_t>((first + i + length) % kBankSweep)].signature == path.signature)
            ++length;
        if (path.target && !ways.count(wayOf(path))) {
            const Run run{static_cast<float>(first + i) + static_cast<float>(length - 1) / 2, length};
            auto same = std::find_if(runs.begin(), runs.end(), [&](auto& r) { return r.first == wayOf(path); });
            if (same == runs.end())
                runs.emplace_back(wayOf(path), run);
            else if (length > same->second.length)
                same->second = run;
        }
        i += length;
    }
    for (auto& [way, run] : runs) aims.push_back(from + SweepHeadingAt(run.middle) * kAimReach);
    return aims;
}

std::string ShotWay(engine::World& world, engine::Vec2 heading) {
    const ShotPath path = ShotTracer(world).Trace(heading);
    return path.target ? path.signature : std::string();
}

}  // namespace swapshot
