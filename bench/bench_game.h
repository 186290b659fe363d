#pragma once
// The game as the bench programs load it: the repository's assets, the game's components, the catalogue.
#include "app/game_components.h"
#include "engine/resources.h"
#include "stagecode/stage_object_data.h"

namespace bench {

/// The object catalogue, loaded once with the game set up around it; null when it cannot be read.
inline const swapshot::StageObjectData* GameCatalogue() {
    static const swapshot::StageObjectData* catalogue = [] {
        engine::Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
        swapshot::RegisterGameComponents();
        return swapshot::LoadStageObjectData("Data/StageObjectData");
    }();
    return catalogue;
}

}  // namespace bench
