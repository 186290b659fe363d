#pragma once
// The editor's palette on the left: "Select and move", the snap and grid switches, what the caller adds, and one tile
// per catalogue kind, drawn as its template looks.
#include <functional>

namespace engine {
class World;
}

namespace swapshot {

struct StageObjectData;

/// Draws the palette. `paletteIndex` is the kind a click on empty ground places (−1: clicks only select);
/// `snap` rounds placing and moving to whole units. `footer` draws its own controls, `footerHeight` pixels
/// tall, along the bottom, where they stay while the tiles scroll.
void DrawPalettePanel(engine::World& world, const StageObjectData* catalogue, int& paletteIndex, bool& snap,
                      float footerHeight = 0, const std::function<void()>& footer = nullptr);

}  // namespace swapshot
