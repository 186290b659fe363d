#pragma once

namespace swapshot {

/// Registers the title world's, the stage select world's and the ending's components.
void RegisterMenuComponents();

}  // namespace swapshot
