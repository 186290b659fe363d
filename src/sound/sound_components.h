#pragma once

namespace swapshot {

/// Registers the persistent music and sound objects.
void RegisterSoundComponents();

}  // namespace swapshot
