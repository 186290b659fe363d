#pragma once
// The editor's palette on the left: "Select and move", the snap and grid switches, and one tile per
// catalogue kind, drawn as its template looks.
namespace engine {
class World;
}

namespace swapshot {

struct StageObjectData;

/// Draws the palette. `paletteIndex` is the kind a click on empty ground places (−1: clicks only select);
/// `snap` rounds placing and moving to whole units.
void DrawPalettePanel(engine::World& world, const StageObjectData* catalogue, int& paletteIndex, bool& snap);

}  // namespace swapshot
