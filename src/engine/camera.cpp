/*
 * Converts points between world, viewport and screen pixels, with pixelRect as the base that sets
 * the aspect and the zoom. The screen conversions go through viewport coordinates, so the camera's
 * position and rotation are applied in just one pair of methods. Sizes are read from the world at
 * each call, so a resize takes effect at once.
 */
#include "engine/camera.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(world().screenWidth), h = static_cast<float>(world().screenHeight);
    // Flips y from a lower-left to a top-left origin: with y 0 and height 0.5 on a 720-pixel
    // screen, the top edge is (1 - 0 - 0.5) * 720 = 360.
    return {rect.x * w, (1 - rect.y - rect.height) * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

float Camera::PixelsPerUnit() const {
    const Rect p = pixelRect();
    return orthographicSize > 0 ? p.height / (2 * orthographicSize) : 1.0f;
}

Vec2 Camera::WorldToViewportPoint(Vec3 w) const {
    const Vec3 c = gameObject().position();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    const Vec2 d = Vec2{w.x - c.x, w.y - c.y}.Rotated(-gameObject().rotation());
    return {d.x / (2 * halfW) + 0.5f, d.y / (2 * halfH) + 0.5f};
}

Vec3 Camera::ViewportToWorldPoint(Vec2 v, float depth) const {
    const Vec3 c = gameObject().position();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    const Vec2 d = Vec2{(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH}.Rotated(gameObject().rotation());
    return {c.x + d.x, c.y + d.y, c.z + depth};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    const Vec2 v = WorldToViewportPoint(w);
    const Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + (1 - v.y) * p.height};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s, float depth) const {
    const Rect p = pixelRect();
    // A viewport without width or height maps to its centre, which avoids dividing by zero.
    const Vec2 v{p.width > 0 ? (s.x - p.x) / p.width : 0.5f, p.height > 0 ? 1 - (s.y - p.y) / p.height : 0.5f};
    return ViewportToWorldPoint(v, depth);
}

void Camera::Register() {
    Registry::Get()
        .Register<Camera>(kTypeName)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("rect", &Camera::rect)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
