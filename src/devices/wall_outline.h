#pragma once
// Stage walls are built tile by tile, one box each; a shot striking the seam of two boxes in a straight run can
// catch the next box's corner and fly off at an angle the aim line never showed. After a stage is built, the
// unit tiles of each kind of wall that stand still are given one outline per connected run instead: a loop of
// edges around their union, flat along every straight run, which the shots, the aim line and the solver all
// meet alike.
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace swapshot {

/// The outlines around a set of unit cells (centred on whole-number points), each a loop wound
/// counter-clockwise around the cells it bounds (holes clockwise), with no point inside a straight run.
std::vector<std::vector<engine::Vec2>> CellOutlines(const std::vector<engine::Vec2>& cells);

/// Replaces the boxes of the static unit wall and reflection wall tiles of `world` by outlines on one tile of
/// each kind; a tile that moves, turns, is scaled or is not a plain unit box keeps its own.
void MergeWallTiles(engine::World& world);

}  // namespace swapshot
