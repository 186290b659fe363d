#pragma once
// How a shot's path goes on at what it meets. A device that redirects shots says so once, by overriding
// StageObject::TurnShot; the solver's tracer follows a path by asking each thing it meets, and the devices'
// own handlers of a live bullet use the same rule.
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace swapshot {

/// A shot meeting an object: its centre then, the unit normal of the face it meets (either side; zero for
/// an object it passes into) and its unit heading.
struct ShotMeet {
    engine::Vec2 centre;
    engine::Vec2 normal;
    engine::Vec2 heading;
};

/// How the shot goes on: it stops (strikes, dies or swaps), or goes on from `at` along `heading`, bounced,
/// carried to a teleport wall's pair, or warped through a crack (`exit` is the object it comes out of).
struct ShotTurn {
    enum class Kind { Stop, Reflect, Teleport, Warp };
    Kind kind = Kind::Stop;
    engine::Vec2 at;
    engine::Vec2 heading;
    const engine::GameObject* exit = nullptr;
};

/// How far from a face a bounced path starts again, clear of the face's skin.
constexpr float kShotSkin = 0.03f;

/// The normal of the face met, turned toward the side the shot comes from.
inline engine::Vec2 FacingNormal(const ShotMeet& meet) {
    engine::Vec2 n = meet.normal.Normalized();
    if (meet.heading.x * n.x + meet.heading.y * n.y > 0) n = -n;
    return n;
}

/// The heading mirrored off the face met: what a bouncy face does to a shot.
inline engine::Vec2 MirroredHeading(const ShotMeet& meet) {
    const engine::Vec2 n = FacingNormal(meet);
    const float dot = meet.heading.x * n.x + meet.heading.y * n.y;
    return meet.heading - n * (2 * dot);
}

}  // namespace swapshot
