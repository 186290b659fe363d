#pragma once
// The editing grid: lines on every half-unit across the view, so whole-number positions sit in the middle of
// a cell. Space flips it; a toggle of the editor calls ChangeBlocked.
#include <utility>
#include <vector>

#include "engine/render.h"

namespace engine {
class Camera;
}

namespace swapshot {

class DrawGrid : public engine::Renderer {
public:
    /// Grid shown.
    bool OnGrid = false;
    /// Line colour: white, blended over the stage.
    engine::Color lineColor{1, 1, 1, 0.16f};

    DrawGrid() { sortingOrder = 1000; }  // after everything else the camera draws
    static constexpr const char* kTypeName = "DrawGrid";
    const char* TypeName() const override { return kTypeName; }
    bool NeedsFrameSteps() const override { return true; }
    static void Register();

    /// Space released this frame flips the grid.
    void Update(float dt) override;
    void Render(engine::Canvas& canvas) override;
    /// Shows (true) or hides (false) the grid.
    void ChangeBlocked(bool isB) { OnGrid = isB; }

    /// The grid's lines for this camera, vertical ones first, as (from, to) world points.
    static std::vector<std::pair<engine::Vec2, engine::Vec2>> Lines(const engine::Camera& camera);
};

}  // namespace swapshot
