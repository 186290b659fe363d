#pragma once

namespace swapshot {

/// Registers the enemies and their bullets (after the stage-object bases they build on).
void RegisterEnemyComponents();

}  // namespace swapshot
