#pragma once

namespace swapshot {

/// Registers every component of the game (and the engine's) under the names templates use.
void RegisterGameComponents();
/// The title world's and the ending's components (src/menus/menu_components.cpp).
void RegisterMenuComponents();

}  // namespace swapshot
