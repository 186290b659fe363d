#include "play/timer.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "stagecode/encode_stage.h"

namespace swapshot {

void Timer::Register() { engine::Registry::Get().Register<Timer>(kTypeName); }

void Timer::Update(float) {
    // In the editor Space is the grid's key.
    if (world().input.KeyPressed("space") && !EncodeStage::IsEditingScene(world().activeSceneName()))
        isPaused = !isPaused;
    world().time.timeScale = isPaused ? 0.0f : 1.0f;
}

}  // namespace swapshot
