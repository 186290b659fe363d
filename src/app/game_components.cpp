// Every game component, as templates and scenes name them: the engine's, then each folder's list, bases first.
#include "app/game_components.h"

#include "camera/camera_components.h"
#include "devices/device_components.h"
#include "enemies/enemy_components.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "menus/menu_components.h"
#include "objects/object_components.h"
#include "play/play_components.h"
#include "sound/sound_components.h"
#include "stagecode/stagecode_components.h"

namespace swapshot {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineComponents();
    RegisterObjectComponents();
    RegisterSoundComponents();
    RegisterStagecodeComponents();
    RegisterDeviceComponents();
    RegisterEnemyComponents();
    RegisterCameraComponents();
    RegisterPlayComponents();
    RegisterMenuComponents();
}

void ApplyPhysicsLayers(engine::World& world) {
    const nlohmann::json* layers = engine::Resources::Json("Data/PhysicsLayers.json");
    if (!layers || !layers->contains("ignore")) return;
    for (auto& pair : (*layers)["ignore"])
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer())
            world.physics().SetLayersCollide(pair[0].get<int>(), pair[1].get<int>(), false);
}

}  // namespace swapshot
