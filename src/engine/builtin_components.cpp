// The engine's own components, as templates and scenes name them: each registers itself beside its class.
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/lifetime.h"
#include "engine/line_renderer.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {

void RegisterEngineComponents() {
    Rigidbody2D::Register();
    Collider2D::Register();
    BoxCollider2D::Register();
    CircleCollider2D::Register();
    PolygonCollider2D::Register();
    EdgeCollider2D::Register();
    Renderer::Register();
    ShapeRenderer::Register();
    TextRenderer::Register();
    LineRenderer::Register();
    ParticleSystem::Register();
    UIButton::Register();
    Lifetime::Register();
    Animator::Register();
    AudioSource::Register();
    Camera::Register();
}

}  // namespace engine
