#include "objects/fire_block_mark.h"

#include <cmath>

#include "engine/registry.h"
#include "engine/world.h"
#include "objects/player.h"

namespace swapshot {

namespace {
const engine::Color kVeil{0.08f, 0.09f, 0.12f, 0.55f};  // the ground's colour, half see-through
const engine::Color kBadge{0.08f, 0.09f, 0.12f, 1};
const engine::Color kHand{0.94f, 0.89f, 0.26f, 1};  // the shift bullet's yellow: the shot that is not ready
}  // namespace

void FireBlockMark::Register() {
    engine::Registry::Get().Register<FireBlockMark>(kTypeName).Field("radius", &FireBlockMark::radius);
}

bool FireBlockMark::Showing() const {
    const Player* player = gameObject().GetComponent<Player>();
    if (!player && gameObject().parent()) player = gameObject().parent()->GetComponent<Player>();
    return player && !player->canFire;
}

void FireBlockMark::Render(engine::Canvas& canvas) {
    if (!Showing()) return;
    const engine::Vec3 p = gameObject().position();
    const engine::Vec2 c{p.x, p.y};
    canvas.FillCircle(c, radius, kVeil);
    // A clock badge at the upper right; its hand turns once a second.
    const engine::Vec2 b{c.x + radius * 0.8f, c.y + radius * 0.8f};
    const float r = radius * 0.5f;
    canvas.FillCircle(b, r, kBadge);
    canvas.FillRing(b, r, r * 0.22f, kHand);
    const float a = static_cast<float>(world().time.unscaledTime) * 6.2831853f;
    canvas.Line(b, {b.x + std::sin(a) * r * 0.62f, b.y + std::cos(a) * r * 0.62f}, r * 0.2f, kHand);
}

}  // namespace swapshot
