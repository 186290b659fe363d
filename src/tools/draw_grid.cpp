/*
 * Draws a grid of unit cells over the camera's view while switched on; Lines works out the
 * segments from the camera and Render shifts and draws them.
 */
#include "tools/draw_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void DrawGrid::Register() {
    engine::Registry::Get()
        .Register<DrawGrid>(DrawGrid::kTypeName)
        .Field("OnGrid", &DrawGrid::OnGrid)
        .Field("lineColor", &DrawGrid::lineColor);
}

void DrawGrid::Update(float) {
    // Acting on release toggles once per press, however long the key is held.
    if (world().input.KeyReleased("space")) OnGrid = !OnGrid;
}

std::vector<std::pair<engine::Vec2, engine::Vec2>> DrawGrid::Lines(const engine::Camera& camera) {
    const float h = camera.orthographicSize;
    const float w = h * camera.aspect();
    const engine::Vec3 c = camera.gameObject().position();
    std::vector<std::pair<engine::Vec2, engine::Vec2>> lines;
    // Lines sit on half units, so cells centre on whole coordinates. The extra 1 makes up for the
    // 0.5 shift: with the right edge at 8.7, x runs to 9 and gives the line at 8.5, which would
    // otherwise be missed.
    for (float x = std::ceil(c.x - w); x <= c.x + w + 1; x += 1)
        lines.push_back({{x - 0.5f, c.y - h}, {x - 0.5f, c.y + h}});
    for (float y = std::ceil(c.y - h); y <= c.y + h + 1; y += 1)
        lines.push_back({{c.x - w, y - 0.5f}, {c.x + w, y - 0.5f}});
    return lines;
}

void DrawGrid::Render(engine::Canvas& canvas) {
    if (!OnGrid || !canvas.camera()) return;
    // The grid object at the origin, unrotated and unscaled, draws in world coordinates.
    const engine::Vec3 offset = gameObject().position();
    // At 40 pixels per unit the width is 0.025; the max caps it at one unit and rules out division
    // by zero.
    const float width = 1.0f / std::max(1.0f, canvas.ToPixels(1.0f));  // one pixel
    for (const auto& [from, to] : Lines(*canvas.camera()))
        canvas.Line({from.x + offset.x, from.y + offset.y}, {to.x + offset.x, to.y + offset.y}, width, lineColor);
}

}  // namespace swapshot
