#pragma once
// Checks for stage authors: what a built stage lacks or holds in the wrong place, whether its fewest shots
// still equal the par the catalogue stores for it, and whether the pars rise from set to set. The editor
// shows them; so does `--solve`.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace swapshot {

class StageCodeData;

/// The cheap checks on a stage built in `world`: no player, no clear hole, and LintPlacement's.
std::vector<std::string> LintWorld(const engine::World& world);
/// Placed objects lying outside the box that the walls' shapes span, so beyond every wall; a stage without walls
/// is named as such.
std::vector<std::string> LintPlacement(const engine::World& world);

/// A finding when the solver's fewest `shots` differ from the stage's stored par (fewer: a shortcut;
/// more: the design's way no longer clears); empty when they agree or the stage has no par.
std::string LintShots(int stageID, int shots, const StageCodeData& stages);

/// Where the catalogue's pars break the ramp: in sets 2 to 6 only a set's first stage may take 1 shot; a
/// set's last stage takes at least 3 and the most of its set; no set's mean falls below the one before;
/// the sixth set's mean is at least 3; the final stage takes at least 5. Empty when the ramp holds.
std::vector<std::string> LintRamp(const StageCodeData& stages);

}  // namespace swapshot
