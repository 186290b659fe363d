#pragma once

namespace swapshot {

/// Registers the stage builder, the editor loader and the trial's carrier.
void RegisterStagecodeComponents();

}  // namespace swapshot
