#include "enemies/dog.h"

#include <cmath>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"

namespace swapshot {

void Dog::Register() { engine::Registry::Get().Register<Dog>(kTypeName).Base<Enemy>(); }

void Dog::SetStats(std::span<const int> stats) {
    // The wide type keeps code * 45 from overflowing for large status values.
    const long long code = stats.empty() ? 2 : stats[0];
    gameObject().SetRotation(static_cast<float>(code * 45));
    auto* body = gameObject().GetComponent<engine::Rigidbody2D>();
    if (!body) return;
    if (code == 0 || code == 4 || code == 2 || code == 6) {
        const bool vertical = code == 0 || code == 4;
        body->freezePositionX = vertical;
        body->freezePositionY = !vertical;
        body->freezeRotation = false;
        body->SetBodyType(body->bodyType);  // applies the new settings to the body
    } else {
        engine::Log::Write("Invalid Rotation");
    }
}

void Dog::Init() {
    // Enemy Init must come first, because it sets the speed used for the launch.
    Enemy::Init();
    R2D = gameObject().GetComponent<engine::Rigidbody2D>();
    if (R2D) R2D->SetVelocity(Facing() * speed);
}

engine::Vec2 Dog::Facing() const {
    // Quarter turns face exactly along an axis: the sine's residue there (about 4e-8) would make both components
    // non-zero, and the step's diagonal snap would turn it into 45°. The turn may carry residue of its own
    // from the physics pose (450° comes back as 449.99997°).
    const float degrees = gameObject().rotation();
    const float quarters = std::round(degrees / 90.0f);
    if (std::fabs(degrees - quarters * 90.0f) < 1e-3f) {
        static constexpr engine::Vec2 kAxes[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        const long long turn = static_cast<long long>(quarters) % 4;
        return kAxes[turn < 0 ? turn + 4 : turn];
    }
    const float a = degrees * 0.017453292519943295f;
    return {-std::sin(a), std::cos(a)};
}

void Dog::DogStep() {
    engine::Rigidbody2D* body = R2D.get();
    if (!body) return;
    engine::Vec2 v = body->velocity();
    if (v.x * v.x + v.y * v.y < 1e-10f) v = Facing() * speed;
    // Only the signs survive: (3, -0.5) becomes (1, -1), which the next line scales to about
    // (1.41, -1.41) at speed 2.
    if (v.x != 0 && v.y != 0) v = {v.x / std::fabs(v.x), v.y / std::fabs(v.y)};
    if (v.Length() != 1) v = v.Normalized() * speed;
    body->SetVelocity(v);
    LookAlong(v);
}

void Dog::OnCollisionEnter(const engine::Collision& collision) {
    if (engine::Rigidbody2D* body = R2D.get()) body->SetVelocity(body->velocity().Normalized() * speed);
    HurtPlayer(collision.gameObject, 10000);
}

}  // namespace swapshot
