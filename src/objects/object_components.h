#pragma once

namespace swapshot {

/// Registers the stage objects' common bases, the player and its shots, and their feedback (before any folder
/// whose classes derive from them).
void RegisterObjectComponents();

}  // namespace swapshot
