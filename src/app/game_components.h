#pragma once

namespace swapshot {

/// Registers every component of the game (and the engine's) under the names templates use.
void RegisterGameComponents();

}  // namespace swapshot
