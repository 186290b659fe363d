/*
 * Builds the picture as one string in document order: header, background, then the shapes. The
 * main camera gives the background colour, the scale from units to pixels and the mapping of world
 * points to the screen, so without one the result is an svg element with nothing in it. Shapes are
 * gathered by a walk of the object tree, sorted, and written as circle or polygon elements, with
 * two small helpers formatting paints and numbers.
 */
#include "engine/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/camera.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine {

namespace {
// A colour as an SVG paint and its opacity: ` fill="#RRGGBB" fill-opacity="A"`.
std::string Paint(const char* what, Color color) {
    // Clamped before scaling, so a channel outside 0..1 still fits two hex digits: 0.5 gives
    // 127.5, rounds to 128 and is written as 80.
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char text[96];
    std::snprintf(text, sizeof text, " %s=\"#%02X%02X%02X\"", what, channel(color.r), channel(color.g),
                  channel(color.b));
    std::string out = text;
    // SVG takes a missing opacity as 1, so only translucent colours carry the attribute.
    if (color.a < 1) {
        std::snprintf(text, sizeof text, " %s-opacity=\"%.3g\"", what, std::clamp(color.a, 0.0f, 1.0f));
        out += text;
    }
    return out;
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}
}  // namespace

std::string ShapesAsSvg(const World& world, int width, int height) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) + "\">\n";
    const Camera* camera = world.mainCamera();
    if (!camera) return out + "</svg>\n";
    if (camera->backgroundColor.a > 0)
        out += "  <rect width=\"100%\" height=\"100%\"" + Paint("fill", camera->backgroundColor) + "/>\n";

    std::vector<const ShapeRenderer*> shapes;
    world.Walk([&](const GameObject& object) {
        if (!object.activeInHierarchy()) return false;
        for (const ShapeRenderer* shape : object.GetComponents<ShapeRenderer>())
            if (shape->enabled() && shape->shape != ShapeRenderer::Shape::Screen) shapes.push_back(shape);
        return true;
    });
    // Stable, so shapes of equal sortingOrder keep the order in which the walk met them.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const ShapeRenderer* a, const ShapeRenderer* b) { return a->sortingOrder < b->sortingOrder; });

    const float pixelsPerUnit = camera->PixelsPerUnit();
    auto pixel = [&](Vec2 point) { return camera->WorldToScreenPoint(Vec3(point)); };
    for (const ShapeRenderer* shape : shapes) {
        const GameObject& object = shape->gameObject();
        if (shape->shape == ShapeRenderer::Shape::Circle || shape->shape == ShapeRenderer::Shape::Ring) {
            const Vec2 scale = object.lossyScale();
            // Uneven scale does not make an ellipse: the larger axis sets the radius. Radius 0.5
            // at scale (2, -3) and 40 pixels per unit gives 0.5 * 3 * 40 = 60.
            const float r = shape->radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) * pixelsPerUnit;
            const Vec2 c = pixel(object.TransformPoint(Vec3(shape->offset)).xy());
            const std::string at = "  <circle cx=\"" + Number(c.x) + "\" cy=\"" + Number(c.y) + "\" r=\"";
            if (shape->shape == ShapeRenderer::Shape::Circle) {
                out += at + Number(r) + "\"" + Paint("fill", shape->color) + "/>\n";
                // The outline is a ring inside the circle's edge, as the game draws it.
                if (shape->outlineWidth > 0) {
                    const float w = shape->outlineWidth * pixelsPerUnit;
                    // A stroke is centred on its path, so the path moves in by half the width: r
                    // 60 and w 4 put it at 58, covering 56 to 60.
                    out += at + Number(r - w * 0.5f) + "\" fill=\"none\"" + Paint("stroke", shape->outlineColor) +
                           " stroke-width=\"" + Number(w) + "\"/>\n";
                }
            } else {
                // The object's scale enters the radius only; the ring's width depends on the
                // camera alone.
                const float w = shape->ringWidth * pixelsPerUnit;
                out += at + Number(r - w * 0.5f) + "\" fill=\"none\"" + Paint("stroke", shape->color) +
                       " stroke-width=\"" + Number(w) + "\"/>\n";
            }
            continue;
        }
        std::string points;
        for (const Vec2 p : shape->WorldOutline()) {
            const Vec2 s = pixel(p);
            points += (points.empty() ? "" : " ") + Number(s.x) + "," + Number(s.y);
        }
        out += "  <polygon points=\"" + points + "\"" + Paint("fill", shape->color);
        // Here the stroke stays centred on the edge, half of it outside the shape, unlike a
        // circle's outline.
        if (shape->outlineWidth > 0)
            out += Paint("stroke", shape->outlineColor) + " stroke-width=\"" +
                   Number(shape->outlineWidth * pixelsPerUnit) + "\" stroke-linejoin=\"round\"";
        out += "/>\n";
    }
    return out + "</svg>\n";
}

}  // namespace engine
