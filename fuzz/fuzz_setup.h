#pragma once
// What every fuzz target needs before its first input, once per process: the game's assets and components,
// and sound that plays silently.
#include "app/game_components.h"
#include "engine/audio.h"
#include "engine/resources.h"

namespace swapshot::fuzz {

/// Sets the game up the first time it is called; later calls do nothing.
inline void PrepareGame() {
    static const bool ready = [] {
        engine::Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
        RegisterGameComponents();
        engine::Audio::Init(true);
        return true;
    }();
    (void)ready;
}

}  // namespace swapshot::fuzz
