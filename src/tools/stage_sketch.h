#pragma once
// A stage drawn on whole-unit cells for the generator: walls, reflection tiles, teleport pairs and the things a
// shot can swap with, and where the player's shots would go from each of them. It is a quick forecast of the
// solver's answer (the real one plays the game); it uses nothing but + − × ÷ and square roots, so that it gives
// the same answer on every machine.
#include <utility>
#include <vector>

namespace swapshot {

struct SketchThing {
    enum class Kind { Player, Rock, Hole, Cat, Oni, Wall, ReflectionWall, TeleportPair } kind = Kind::Rock;
    int x = 0, y = 0;
    /// A teleport pair: its second wall's place (relative to the first) and the two walls' angles (0 or 90).
    int dx = 0, dy = 0, angleA = 0, angleB = 0;
};

/// Shots between the places of the things a shot can swap with (the player's among them). Swaps only exchange
/// places, so the set of places stays the same whatever the player does: the player's place is the whole state.
struct ShotGraph {
    std::vector<SketchThing> places;  // the player first, then each swappable thing (the hole's rock among them)
    /// `sure[a][b]`: a shot from `a` strikes `b` with room to spare; `maybe[a][b]`: some shot may.
    std::vector<std::vector<bool>> sure, maybe;
    int player = 0, hole = -1;
    /// Fewest shots from the player to the hole by sure shots, and by every shot that may strike; -1: none.
    int FewestSure() const;
    int FewestMaybe() const;
    /// The places of one fewest way by shots that may strike, player first (empty when there is none).
    std::vector<int> WayMaybe() const;
    /// For a shot that may strike: a point halfway along its first straight leg (where a wall would stop it).
    std::vector<std::vector<std::pair<float, float>>> via;
};

/// Where the shots of a stage go.
ShotGraph SketchShots(const std::vector<SketchThing>& things);

/// The heading of a shot at its start and what it strikes: -1 when it strikes nothing it could swap with.
struct SketchShot {
    int struck = -1;
    float x = 0, y = 0, dx = 0, dy = 0;  // where its last leg starts, and its heading then
    bool turned = false;                 // it went off a reflection tile or through a teleport pair
    float firstLeg = 0;                  // how far it flies before it first meets anything
    float lastLeg = 0;                   // and how far along its last leg
};
/// A shot from place `from` of `things` along (dx, dy).
SketchShot TraceSketchShot(const std::vector<SketchThing>& things, int from, float dx, float dy);

}  // namespace swapshot
