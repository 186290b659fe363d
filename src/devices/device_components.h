#pragma once

namespace swapshot {

/// Registers the stage devices: walls, the rock, hazards, switches, pistons and cracks.
void RegisterDeviceComponents();

}  // namespace swapshot
