#pragma once

namespace swapshot {

/// Registers the walls and the rock.
void RegisterDeviceComponents();

}  // namespace swapshot
