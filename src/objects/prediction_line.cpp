#include "objects/prediction_line.h"

#include "engine/camera.h"
#include "engine/line_renderer.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void PredictionLine::Register() { engine::Registry::Get().Register<PredictionLine>(kTypeName); }

void PredictionLine::Start() {
    player = world().FindWithTag("Player");
    line = gameObject().GetComponent<engine::LineRenderer>();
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
    const engine::RaycastHit hit =
        world().physics().Raycast(from.xy(), dir2, kLength, static_cast<unsigned>(kLayerMask));
    renderer->SetPositionCount(2);
    renderer->SetPosition(0, from);
    if (hit)
        renderer->SetPosition(1, {hit.point.x, hit.point.y, 0});
    else
        renderer->SetPosition(1, from + direction * kLength);
}

}  // namespace swapshot
