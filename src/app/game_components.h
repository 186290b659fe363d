#pragma once
#include <utility>
#include <vector>

namespace engine {
class World;
struct LoadError;
}  // namespace engine

namespace swapshot {

/// Registers every component of the game (and the engine's) under the names templates use.
void RegisterGameComponents();
/// Reads the layer pairs that never touch from "Data/PhysicsLayers.json"; false with `error` ("file:line").
bool ReadPhysicsLayers(std::vector<std::pair<int, int>>& ignored, engine::LoadError* error);
/// Applies the layer pairs that never touch, from "Data/PhysicsLayers.json" (the player and its own shots).
void ApplyPhysicsLayers(engine::World& world);
/// Sets a world up as the game's: its scene builder, the build order of "scenes/BuildOrder.json" and the physics
/// layers. False (the world without a build order) when the build order cannot be read.
bool PrepareGameWorld(engine::World& world, engine::LoadError* error = nullptr);

}  // namespace swapshot
