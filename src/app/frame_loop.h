#pragma once
// How a run's frames are driven: natively a plain loop; in a browser page, one frame for each callback of
// the page's own loop, so the page draws and takes input in between.
#include <functional>

namespace swapshot {

/// Calls `frame` until it returns false, then `finish`, whose value is the run's exit status. Natively this
/// returns that status. In a browser page it returns 0 at once: the page calls `frame` once per display
/// refresh when `paced` (else as soon as it can), and `finish`'s status ends the program.
int RunFrames(std::function<bool()> frame, std::function<int()> finish, bool paced);

}  // namespace swapshot
