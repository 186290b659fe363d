#pragma once

namespace swapshot {

/// Registers the camera's mover and its aspect keeper.
void RegisterCameraComponents();

}  // namespace swapshot
