// The engine's own components, as templates and scenes name them.
#include <map>
#include <memory>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/json_value.h"
#include "engine/lifetime.h"
#include "engine/line_renderer.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace engine {

namespace {
template <class T>
void ColliderFields(TypeBuilder<T>& b) {
    b.Field("isTrigger", &T::isTrigger)
        .Field("offset", &T::offset)
        .Field("friction", &T::friction)
        .Field("bounciness", &T::bounciness)
        .Field("bounceThreshold", &T::bounceThreshold)
        .Field("density", &T::density);
}

// Animation controllers live in assets/Animations/<name>.json, shared by every animator that plays them.
std::shared_ptr<const AnimatorController> LoadController(const std::string& name, std::string& error) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    const std::string relative = "Animations/" + name + ".json";
    const std::string key = Resources::PathOf(relative);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    LoadError loadError;
    const nlohmann::json* j = Resources::Json<nlohmann::json>(relative, &loadError);
    if (!j) {
        error = loadError.ToString();
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    if (!AnimatorController::FromJson(*j, *controller, error)) {
        error = key + ": " + error;
        return nullptr;
    }
    return cache[key] = controller;
}

template <class T>
void RendererFields(TypeBuilder<T>& b) {
    b.Field("sortingOrder", &T::sortingOrder);
}
}  // namespace

void RegisterEngineComponents() {
    auto& r = Registry::Get();
    // The parts a stage is made of by the thousand are copied from their template's instance.
    r.Register<Rigidbody2D>("Rigidbody2D")
        .Copyable()
        .Enum("bodyType", &Rigidbody2D::bodyType,
              {{"Dynamic", static_cast<int>(BodyType::Dynamic)},
               {"Kinematic", static_cast<int>(BodyType::Kinematic)},
               {"Static", static_cast<int>(BodyType::Static)}})
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("linearDrag", &Rigidbody2D::linearDrag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("freezePositionX", &Rigidbody2D::freezePositionX)
        .Field("freezePositionY", &Rigidbody2D::freezePositionY)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation)
        .Field("continuous", &Rigidbody2D::continuous);
    {
        auto b = r.Register<BoxCollider2D>("BoxCollider2D");
        b.Copyable();
        ColliderFields(b);
        b.Field("size", &BoxCollider2D::size);
    }
    {
        auto b = r.Register<CircleCollider2D>("CircleCollider2D");
        b.Copyable();
        ColliderFields(b);
        b.Field("radius", &CircleCollider2D::radius);
    }
    {
        auto b = r.Register<PolygonCollider2D>("PolygonCollider2D");
        b.Copyable();
        ColliderFields(b);
        b.Field("points", &PolygonCollider2D::points);
    }
    {
        auto b = r.Register<EdgeCollider2D>("EdgeCollider2D");
        b.Copyable();
        ColliderFields(b);
        b.Field("points", &EdgeCollider2D::points);
    }
    {
        auto b = r.Register<ShapeRenderer>("ShapeRenderer");
        b.Copyable();
        RendererFields(b);
        b.Enum("shape", &ShapeRenderer::shape,
               {{"Box", static_cast<int>(ShapeRenderer::Shape::Box)},
                {"Circle", static_cast<int>(ShapeRenderer::Shape::Circle)},
                {"Polygon", static_cast<int>(ShapeRenderer::Shape::Polygon)},
                {"Ring", static_cast<int>(ShapeRenderer::Shape::Ring)},
                {"RoundedBox", static_cast<int>(ShapeRenderer::Shape::RoundedBox)},
                {"Screen", static_cast<int>(ShapeRenderer::Shape::Screen)}})
            .Field("size", &ShapeRenderer::size)
            .Field("radius", &ShapeRenderer::radius)
            .Field("ringWidth", &ShapeRenderer::ringWidth)
            .Field("points", &ShapeRenderer::points)
            .Field("offset", &ShapeRenderer::offset)
            .Field("color", &ShapeRenderer::color)
            .Field("outlineColor", &ShapeRenderer::outlineColor)
            .Field("outlineWidth", &ShapeRenderer::outlineWidth);
    }
    {
        auto b = r.Register<TextRenderer>("TextRenderer");
        RendererFields(b);
        b.Field("text", &TextRenderer::text)
            .Field("height", &TextRenderer::height)
            .Field("color", &TextRenderer::color)
            .Field("anchor", &TextRenderer::anchor);
    }
    r.Register<Lifetime>("Lifetime").Field("seconds", &Lifetime::seconds).Field("unscaled", &Lifetime::unscaled);
    {
        auto b = r.Register<LineRenderer>("LineRenderer");
        RendererFields(b);
        b.Field("positions", &LineRenderer::positions)
            .Field("useWorldSpace", &LineRenderer::useWorldSpace)
            .Field("startWidth", &LineRenderer::startWidth)
            .Field("endWidth", &LineRenderer::endWidth)
            .Field("startColor", &LineRenderer::startColor)
            .Field("endColor", &LineRenderer::endColor)
            .Field("loop", &LineRenderer::loop)
            .Field("roundCaps", &LineRenderer::roundCaps)
            .Field("miterLimit", &LineRenderer::miterLimit)
            .Custom("enabled", [](LineRenderer& l, const nlohmann::json& j, FieldContext&, std::string& err) {
                if (!j.is_boolean()) return err = "expected true or false", false;
                l.SetEnabled(j.get<bool>());
                return true;
            });
    }
    {
        auto b = r.Register<ParticleSystem>("ParticleSystem");
        RendererFields(b);
        b.Field("duration", &ParticleSystem::duration)
            .Field("looping", &ParticleSystem::looping)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("lifetimeRandomness", &ParticleSystem::lifetimeRandomness)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("speedRandomness", &ParticleSystem::speedRandomness)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("sizeRandomness", &ParticleSystem::sizeRandomness)
            .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Field("burstCount", &ParticleSystem::burstCount)
            .Field("shapeRadius", &ParticleSystem::shapeRadius)
            .Field("coneAngle", &ParticleSystem::coneAngle)
            .Field("direction", &ParticleSystem::direction)
            .Field("gravity", &ParticleSystem::gravity)
            .Field("drag", &ParticleSystem::drag)
            .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
            .Field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("square", &ParticleSystem::square)
            .Field("spinSpeed", &ParticleSystem::spinSpeed)
            .Field("attractorTarget", &ParticleSystem::attractorTarget)
            .Field("attractorStrength", &ParticleSystem::attractorStrength)
            .Field("attractorAbsorbRadius", &ParticleSystem::attractorAbsorbRadius)
            .Field("seed", &ParticleSystem::seed);
    }
    r.Register<Animator>("Animator")
        .Enum("updateMode", &Animator::updateMode,
              {{"Normal", static_cast<int>(Animator::UpdateMode::Normal)},
               {"UnscaledTime", static_cast<int>(Animator::UpdateMode::UnscaledTime)}})
        .Custom("controller", [](Animator& a, const nlohmann::json& j, FieldContext&, std::string& err) {
            if (!j.is_string()) return err = "expected an animation name", false;
            auto controller = LoadController(j.get<std::string>(), err);
            if (!controller) return false;
            a.SetController(controller);
            return true;
        });
    r.Register<AudioSource>("AudioSource").Field("loop", &AudioSource::loop);
    {
        auto b = r.Register<UIButton>("UIButton");
        RendererFields(b);
        b.Field("rect", &UIButton::rect)
            .Field("label", &UIButton::label)
            .Field("textSize", &UIButton::textSize)
            .Field("color", &UIButton::color)
            .Field("hoverColor", &UIButton::hoverColor)
            .Field("textColor", &UIButton::textColor)
            .Field("outlineColor", &UIButton::outlineColor);
    }
    r.Register<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("rect", &Camera::rect)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
