#pragma once

namespace engine {
class World;
}

namespace swapshot {

/// Registers every component of the game (and the engine's) under the names templates use.
void RegisterGameComponents();
/// Applies the layer pairs that never touch, from "Data/PhysicsLayers.json" (the player and its own shots).
void ApplyPhysicsLayers(engine::World& world);

}  // namespace swapshot
