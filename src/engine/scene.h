#pragma once
// Scenes as JSON files: assets/scenes/<Name>.json holds {"objects": [object nodes…]}, and
// assets/scenes/BuildOrder.json the list of scene names in build order.
#include <string>
#include <vector>

#include "engine/resources.h"

namespace engine {

struct SceneFile {
    std::string name;
    std::string file;
    std::vector<TemplateNode> roots;
};

/// Reads and checks a scene file (cached); null with `error` when missing or malformed.
const SceneFile* LoadSceneFile(const std::string& name, LoadError* error = nullptr);
/// Reads the build order; false with `error` when missing or malformed.
bool LoadBuildOrder(std::vector<std::string>& names, LoadError& error);
/// Builds every object of the scene into the world and runs their creation hooks in hierarchy order.
bool BuildScene(World& world, const std::string& name);

}  // namespace engine
