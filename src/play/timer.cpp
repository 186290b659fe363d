/*
 * Flips a pause flag on Space and rewrites the time scale every update, replacing a scale set
 * elsewhere.
 */
#include "play/timer.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void Timer::Register() { engine::Registry::Get().Register<Timer>(kTypeName); }

void Timer::Update(float) {
    if (world().input.KeyPressed("space")) isPaused = !isPaused;
    world().time.timeScale = isPaused ? 0.0f : 1.0f;
}

}  // namespace swapshot
