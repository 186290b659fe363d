#pragma once
// The editing tools' components, as scenes name them.

namespace swapshot {

/// Registers the stage editor, its grid and camera, the title's way in and the debug panel.
void RegisterToolComponents();

}  // namespace swapshot
