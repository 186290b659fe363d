#pragma once
// The solver's aims: where shots fired now could strike a shiftable object, found by tracing each heading of a
// sweep round the player through whatever the shot meets (each thing says how a shot goes on at it).
#include <string>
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

/// What a shot fired now from the player along `heading` meets, as a text that is equal for two headings
/// exactly when their shots go the same way (off the same walls, into the same object); "" when it strikes
/// nothing it could swap with.
std::string ShotWay(engine::World& world, engine::Vec2 heading);

}  // namespace swapshot
