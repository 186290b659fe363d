/*
 * Lays out two child teleport walls from a placed object's status values; child order decides
 * which is first.
 */
#include "devices/teleport_wall_pair.h"

#include "devices/teleport_wall.h"
#include "engine/registry.h"

namespace swapshot {

void TeleportWallPair::Register() { engine::Registry::Get().Register<TeleportWallPair>(kTypeName).Base<Block>(); }

void TeleportWallPair::SetStats(std::span<const int> stats) {
    std::vector<engine::GameObject*> walls;
    for (auto& child : gameObject().children())
        if (child->GetComponent<TeleportWall>()) walls.push_back(child.get());
    // With any other number of walls the layout is left untouched.
    if (walls.size() != 2) return;
    // An offset needs both numbers, so a single value changes nothing. Values 4, 0, 90 put the
    // second wall at (4, 0) and turn the first to 90 degrees.
    if (stats.size() >= 2) walls[1]->SetLocalPosition({static_cast<float>(stats[0]), static_cast<float>(stats[1]), 0});
    if (stats.size() >= 3) walls[0]->SetLocalRotation(static_cast<float>(stats[2]));
    if (stats.size() >= 4) walls[1]->SetLocalRotation(static_cast<float>(stats[3]));
}

}  // namespace swapshot
