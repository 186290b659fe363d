#pragma once
// The solver's aims: where shots fired now could strike a shiftable object, found by tracing each heading of a
// sweep round the player through whatever the shot meets (each thing says how a shot goes on at it).
#include <vector>

#include "engine/math.h"

namespace engine {
class World;
}

namespace swapshot {

/// The aims worth a shot now: the centre of every shiftable object, and one heading out of every run of
/// headings in a sweep round the player whose shot strikes a shiftable object by the same way (off shining
/// walls, through teleport pairs and cracks). Where nothing moves, one way to each object is enough.
std::vector<engine::Vec2> AimsOf(engine::World& world, bool moving);

}  // namespace swapshot
