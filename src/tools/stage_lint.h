#pragma once
// Checks for stage authors: what a built stage lacks or holds in the wrong place, and whether its fewest
// shots fit its place in the stage select. The editor shows them; so does `--solve`.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace swapshot {

class StageCodeData;

/// The cheap checks on a stage built in `world`: no player, no clear hole, and LintPlacement's.
std::vector<std::string> LintWorld(const engine::World& world);
/// Placed objects lying outside the box that the walls' shapes span, so beyond every wall.
std::vector<std::string> LintPlacement(const engine::World& world);

/// The fewest shots a stage's place suggests: 1 for the first two stages of a set, 2 for the third and
/// fourth (and so on, one more every two places), 3 for the last of a set (its boss; a set of one stage
/// is the final stage). 0 for a stage that is not in the catalogue.
int ShotsSuggested(int stageID, const StageCodeData& stages);

/// A finding when `shots` is fewer than the stage's place suggests; empty otherwise.
std::string LintShots(int stageID, int shots, const StageCodeData& stages);

}  // namespace swapshot
