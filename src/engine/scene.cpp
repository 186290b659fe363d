/*
 * Turns scene JSON into cached node trees and builds those trees into a world. BuildScene gets the
 * parsed roots from LoadSceneFile, builds all of them while gathering reference resolvers, then
 * resolves, runs the creation hooks and resolves again. A scene enters the cache only once every
 * node has parsed, so a failed load is read again on the next call.
 */
#include "engine/scene.h"

#include <map>
#include <memory>

#include "engine/json_value.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

namespace {
// Lives as long as the process, never taken apart (as the template and file caches).
std::map<std::string, std::unique_ptr<SceneFile>>& Cache() {
    static auto* cache = new std::map<std::string, std::unique_ptr<SceneFile>>;
    return *cache;
}
}  // namespace

const SceneFile* LoadSceneFile(const std::string& name, LoadError* error) {
    auto& cache = Cache();
    const std::string relative = "scenes/" + name + ".json";
    // The key is the full path, so the same scene name under another assets root gets an entry of
    // its own.
    if (auto it = cache.find(Resources::PathOf(relative)); it != cache.end()) return it->second.get();
    // Errors land here first because the caller may pass no `error`, while the parsing calls are
    // always given a place to write.
    LoadError local;
    nlohmann::json document;
    std::string text;
    if (!Resources::Json(relative, document, &local, &text)) {
        if (error) *error = local;
        return nullptr;
    }
    const nlohmann::json& j = document;
    auto scene = std::make_unique<SceneFile>();
    scene->name = name;
    scene->file = Resources::PathOf(relative);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        if (error) *error = {scene->file, 1, "a scene needs an \"objects\" list"};
        return nullptr;
    }
    for (auto& node : j["objects"]) {
        TemplateNode root;
        if (!Resources::ParseNode(node, scene->file, text, root, local)) {
            if (error) *error = local;
            return nullptr;
        }
        scene->roots.push_back(std::move(root));
    }
    // The map owns the scene through a unique_ptr, so the returned pointer stays valid as more
    // scenes are added.
    return (cache[scene->file] = std::move(scene)).get();
}

// `names` is cleared once the JSON has parsed and then filled as entries are checked: ["A", 3]
// returns false with "A" already in it, so use the list only on true.
bool LoadBuildOrder(std::vector<std::string>& names, LoadError& error) {
    nlohmann::json document;
    if (!Resources::Json("scenes/BuildOrder.json", document, &error)) return false;
    const nlohmann::json& j = document;
    names.clear();
    if (!j.is_array()) {
        error = {Resources::PathOf("scenes/BuildOrder.json"), 1, "the build order must be a list of scene names"};
        return false;
    }
    for (auto& n : j) {
        if (!n.is_string()) {
            error = {Resources::PathOf("scenes/BuildOrder.json"), 1, "the build order must be a list of scene names"};
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    return true;
}

bool BuildScene(World& world, const std::string& name) {
    LoadError error;
    const SceneFile* scene = LoadSceneFile(name, &error);
    if (!scene) {
        Log::Write("Scene " + name + " could not be loaded: " + error.ToString());
        return false;
    }
    // All objects exist before any reference is resolved or any creation hook runs.
    std::vector<std::function<void()>> pending;
    std::vector<std::string> errors;
    std::vector<Ref<GameObject>> built;
    for (auto& node : scene->roots) {
        FieldContext ctx{nullptr, &pending};
        if (GameObject* o = BuildNode(world, node, nullptr, ctx, errors)) built.emplace_back(o);
    }
    // Build errors are logged and do not stop the scene: the function still returns true.
    for (auto& e : errors) Log::Write(scene->file + ": " + e);
    // Each resolver runs twice, here and after the hooks, so it must give a right result when
    // repeated.
    for (auto& resolve : pending) resolve();
    for (auto& o : built)
        if (o) world.FinishCreation(o.get());
    // References to objects that a creation hook has just built (the stage select world's rocks).
    for (auto& resolve : pending) resolve();
    return true;
}

}  // namespace engine
