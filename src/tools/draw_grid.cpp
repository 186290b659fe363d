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
    // Counted in whole steps from the first line, so no coordinate is too large for the loop to end; where a
    // float cannot hold a half unit (beyond 2^22) or the view spans more lines than a screen has pixels, the
    // grid would be no guide and is left out.
    constexpr double kLargestHalfUnit = 4194304.0;
    constexpr double kMostLines = 4096;
    const double h = camera.orthographicSize;
    const double w = h * camera.aspect();
    const engine::Vec3 c = camera.gameObject().position();
    std::vector<std::pair<engine::Vec2, engine::Vec2>> lines;
    const double left = std::ceil(c.x - w), bottom = std::ceil(c.y - h);
    const double columns = std::floor(c.x + w + 1 - left) + 1, rows = std::floor(c.y + h + 1 - bottom) + 1;
    if (!(std::abs(c.x) + w + 1 < kLargestHalfUnit && std::abs(c.y) + h + 1 < kLargestHalfUnit &&
          columns + rows <= kMostLines))
        return lines;
    const float x0 = static_cast<float>(c.x - w), x1 = static_cast<float>(c.x + w);
    const float y0 = static_cast<float>(c.y - h), y1 = static_cast<float>(c.y + h);
    for (int i = 0; i < static_cast<int>(columns); ++i) {
        const float x = static_cast<float>(left + i - 0.5);
        lines.push_back({{x, y0}, {x, y1}});
    }
    for (int i = 0; i < static_cast<int>(rows); ++i) {
        const float y = static_cast<float>(bottom + i - 0.5);
        lines.push_back({{x0, y}, {x1, y}});
    }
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
