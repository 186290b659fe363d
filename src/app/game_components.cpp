// Every game component, as templates and scenes name them: the engine's, then each folder's list (in any
// order: a base registered later still lends its fields, and start-up names one never registered).
#include "app/game_components.h"

#include <nlohmann/json.hpp>

#include "camera/camera_components.h"
#include "devices/device_components.h"
#include "enemies/enemy_components.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "menus/menu_components.h"
#include "objects/object_components.h"
#include "play/play_components.h"
#include "sound/sound_components.h"
#include "stagecode/stagecode_components.h"
#include "tools/tool_components.h"

namespace swapshot {

void RegisterGameComponents() {
    // Later calls return at once, so every registration below runs a single time per process
    // however many callers ask for it.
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
    RegisterToolComponents();
}

bool ReadPhysicsLayers(std::vector<std::pair<int, int>>& ignored, engine::LoadError* error) {
    // Emptied first, so after a failure the list holds just the pairs read before the bad entry.
    ignored.clear();
    nlohmann::json document;
    std::string text, file;
    if (!engine::Resources::DataAsset("Data/PhysicsLayers", document, text, file, error)) return false;
    const nlohmann::json& layers = document;
    // The line reported is where the needle stands in the file's text, and at least 1. A bad pair
    // is therefore located by the "ignore" key, while the message quotes the pair itself.
    auto fail = [&](const std::string& needle, const std::string& message) {
        if (error) *error = {file, std::max(1, engine::LineOf(text, needle)), message};
        return false;
    };
    if (!layers.is_object() || !layers.contains("ignore") || !layers["ignore"].is_array())
        return fail("\"ignore\"", "needs an \"ignore\" list of layer pairs");
    for (auto& pair : layers["ignore"]) {
        // The type is tested before the range, so 3.0 or "3" is refused as well as 16.
        auto isLayer = [](const nlohmann::json& v) { return v.is_number_integer() && v >= 0 && v <= 15; };
        if (!pair.is_array() || pair.size() != 2 || !isLayer(pair[0]) || !isLayer(pair[1]))
            return fail("\"ignore\"", "every \"ignore\" entry is a pair of layers from 0 to 15, not " + pair.dump());
        ignored.emplace_back(pair[0].get<int>(), pair[1].get<int>());
    }
    return true;
}

void ApplyPhysicsLayers(engine::World& world) {
    std::vector<std::pair<int, int>> ignored;
    engine::LoadError error;
    // A failed read is logged and does not stop the start: with [[8, 9], [8, 16]] the error is
    // written and 8 and 9 still stop colliding.
    if (!ReadPhysicsLayers(ignored, &error)) engine::Log::Write(error.ToString());
    for (auto [a, b] : ignored) world.physics().SetLayersCollide(a, b, false);
}

bool PrepareGameWorld(engine::World& world, engine::LoadError* error) {
    std::vector<std::string> order;
    engine::LoadError local;
    // The result is kept until the end, because the scene builder and the layers are set up even
    // without a build order. A layer problem is logged but does not change what is returned.
    const bool read = engine::LoadBuildOrder(order, error ? *error : local);
    world.SetBuildOrder(order);
    world.SetSceneBuilder([](engine::World& w, const std::string& name) { return engine::BuildScene(w, name); });
    ApplyPhysicsLayers(world);
    return read;
}

}  // namespace swapshot
