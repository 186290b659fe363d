#pragma once

namespace swapshot {

/// Registers the stage's controllers, its holes, the time counter and the debug pause.
void RegisterPlayComponents();

}  // namespace swapshot
