// The engine's own components, as templates and scenes name them.
#include "engine/camera.h"
#include "engine/lifetime.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render.h"

namespace engine {

namespace {
template <class T>
void ColliderFields(TypeBuilder<T>& b) {
    b.Field("isTrigger", &T::isTrigger)
        .Field("offset", &T::offset)
        .Field("friction", &T::friction)
        .Field("bounciness", &T::bounciness)
        .Field("density", &T::density);
}

template <class T>
void RendererFields(TypeBuilder<T>& b) {
    b.Field("sortingOrder", &T::sortingOrder);
}
}  // namespace

void RegisterEngineComponents() {
    auto& r = Registry::Get();
    r.Register<Rigidbody2D>("Rigidbody2D")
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
        ColliderFields(b);
        b.Field("size", &BoxCollider2D::size);
    }
    {
        auto b = r.Register<CircleCollider2D>("CircleCollider2D");
        ColliderFields(b);
        b.Field("radius", &CircleCollider2D::radius);
    }
    {
        auto b = r.Register<PolygonCollider2D>("PolygonCollider2D");
        ColliderFields(b);
        b.Field("points", &PolygonCollider2D::points);
    }
    {
        auto b = r.Register<EdgeCollider2D>("EdgeCollider2D");
        ColliderFields(b);
        b.Field("points", &EdgeCollider2D::points);
    }
    {
        auto b = r.Register<ShapeRenderer>("ShapeRenderer");
        RendererFields(b);
        b.Enum("shape", &ShapeRenderer::shape,
               {{"Box", static_cast<int>(ShapeRenderer::Shape::Box)},
                {"Circle", static_cast<int>(ShapeRenderer::Shape::Circle)},
                {"Polygon", static_cast<int>(ShapeRenderer::Shape::Polygon)},
                {"Ring", static_cast<int>(ShapeRenderer::Shape::Ring)},
                {"RoundedBox", static_cast<int>(ShapeRenderer::Shape::RoundedBox)}})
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
    r.Register<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("rect", &Camera::rect)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
