#include "objects/prediction_line.h"

#include "engine/camera.h"
#include "engine/line_renderer.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/shift_bullet.h"
#include "objects/tags.h"

namespace swapshot {

void PredictionLine::Register() { engine::Registry::Get().Register<PredictionLine>(kTypeName); }

void PredictionLine::Start() {
    player = world().FindWithTag(tags::kPlayer);
    line = gameObject().GetComponent<engine::LineRenderer>();
    shotRadius = ShiftBullet::ShapeOf(player.get()).radius;
}

void PredictionLine::Update(float) {
    engine::LineRenderer* renderer = line.get();
    if (!renderer) return;
    engine::GameObject* p = player.get();
    engine::Camera* camera = world().mainCamera();
    if (!world().input.pointerHeld || !p || !camera) {
        renderer->SetEnabled(false);
        return;
    }
    renderer->SetEnabled(true);
    const engine::Vec3 tap = camera->ScreenToWorldPoint(world().input.pointer, 10);
    const engine::Vec3 from = p->position();
    const engine::Vec3 direction = (tap - from).Normalized();
    const engine::Vec2 dir2{direction.x, direction.y};
    // -261 is ~260, and 260 is (1 << 2) + (1 << 8), so the cast to unsigned gives a mask with just
    // those two layer bits cleared.
    const unsigned mask = static_cast<unsigned>(kLayerMask);
    const engine::RaycastHit hit = world().physics().Raycast(from.xy(), dir2, kLength, mask);
    // The shot is a circle, not a ray: it can strike something the ray passes by, or something it already
    // touches as it leaves the player. Then the line ends on what the shot strikes first.
    const engine::RaycastHit struck = world().physics().CircleCast(from.xy(), shotRadius, dir2, kLength, mask);
    renderer->SetPositionCount(2);
    renderer->SetPosition(0, from);
    // The circle's point is used when the ray hits nothing or hits another object. When both meet
    // the same object the ray's point wins, which keeps the line on the aimed direction.
    if (struck && (!hit || &struck.collider->gameObject() != &hit.collider->gameObject()))
        renderer->SetPosition(1, {struck.point.x, struck.point.y, 0});
    else if (hit)
        renderer->SetPosition(1, {hit.point.x, hit.point.y, 0});
    else
        renderer->SetPosition(1, from + direction * kLength);
}

}  // namespace swapshot
