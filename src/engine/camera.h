#pragma once
// The orthographic camera: what part of the world shows, and where on the screen.
#include "engine/object.h"

namespace engine {

class Camera : public Component {
public:
    /// Half the height of the view in world units.
    float orthographicSize = 5;
    /// Viewport in normalised screen coordinates, lower-left origin.
    Rect rect{0, 0, 1, 1};
    Color backgroundColor{0.08f, 0.09f, 0.13f, 1};

    /// As a component: an engine part, no per-frame steps.
    static constexpr const char* kTypeName = "Camera";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    bool IsBehaviour() const override { return false; }

    /// Width ÷ height of the viewport in pixels.
    float aspect() const;
    /// The viewport rectangle in pixels, top-left origin (x, y, width, height).
    Rect pixelRect() const;
    /// World point → viewport point (0..1 across the viewport, y up).
    Vec2 WorldToViewportPoint(Vec3 world) const;
    /// Viewport point (0..1, y up) → world point at `depth` in front of the camera.
    Vec3 ViewportToWorldPoint(Vec2 viewport, float depth = 10) const;
    /// World point → screen pixels, top-left origin.
    Vec2 WorldToScreenPoint(Vec3 world) const;
    /// Screen pixels (top-left origin) → world point at `depth` in front of the camera (z = camera z + depth).
    Vec3 ScreenToWorldPoint(Vec2 screen, float depth = 10) const;
    /// World units → pixels at the current zoom.
    float PixelsPerUnit() const;
};

}  // namespace engine
