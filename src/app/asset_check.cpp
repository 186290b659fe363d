// Start-up checks of the authored data: a broken file stops the game before anything runs.
#include <filesystem>

#include "app/app.h"
#include "app/game_components.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

namespace {
// Every layout line of every stage set, as the stage select world reads them.
bool CheckStageLayouts(std::string& error) {
    const StageCodeData* stages = LoadStageCodeData("Data/StageCode_Data");
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    if (!stages || !catalogue) return true;  // reported by their own checks
    for (const TextResource* layout : stages->stagesetLayout()) {
        // An empty layout counts as valid, so its text never reaches the line parser.
        if (layout->text.empty()) continue;
        const std::vector<std::string_view> lines = SplitStageLines(layout->text);
        // The catalogue's object count goes in with each line, so a layout is judged against the
        // objects loaded now. The index is zero-based and the message one-based: a bad lines[0] is
        // reported as "name:1: ".
        for (size_t i = 0; i < lines.size(); ++i)
            if (!ParseLayoutLine(lines[i], catalogue->objectList.size()))
                return error = layout->name + ":" + std::to_string(i + 1) + ": " + kBadLayoutLine, false;
    }
    return true;
}
}  // namespace

// Stops at the first failure, leaving that one problem in error; on success error is not set here.
// The assets root and the component registrations must be in place before the call, as RunApp
// does.
bool CheckAssets(std::string& error) {
    if (const std::vector<std::string> missing = engine::Registry::Get().MissingBases(); !missing.empty())
        return error = missing.front(), false;
    engine::LoadError e;
    if (!std::filesystem::is_directory(engine::Resources::root())) {
        error = engine::Resources::root() + ": the assets folder is missing";
        return false;
    }
    for (const std::string& name : engine::Resources::AllTemplateNames())
        if (!engine::Resources::Template(name, &e)) return error = e.ToString(), false;
    std::vector<std::string> scenes;
    if (!engine::LoadBuildOrder(scenes, e)) return error = e.ToString(), false;
    // Covers just the scenes in the build order; RunApp loads a scene named with --scene itself.
    for (const std::string& name : scenes)
        if (!engine::LoadSceneFile(name, &e)) return error = e.ToString(), false;
    if (!LoadStageObjectData("Data/StageObjectData", &e)) return error = e.ToString(), false;
    if (!LoadStageCodeData("Data/StageCode_Data", &e)) return error = e.ToString(), false;
    // The pairs are dropped on return; the read is made for its errors.
    std::vector<std::pair<int, int>> ignoredLayers;
    if (!ReadPhysicsLayers(ignoredLayers, &e)) return error = e.ToString(), false;
    // Must follow the two catalogue loads above, because it returns true when either catalogue is
    // null.
    if (!CheckStageLayouts(error)) return false;
    if (!LoadSEData("Data/SE_Data", &error)) return false;
    if (!LoadBGMData("Data/BGM_Data", &error)) return false;
    return true;
}

}  // namespace swapshot
