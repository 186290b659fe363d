/*
 * Draws an ImGui panel whose buttons rewrite the saved progress through DataManager and, but for
 * one, reload the active scene. A stage is a single number, ten times its set plus its place in
 * that set, both counted from 1. The catalogue tells how many sets and stages there are; when it
 * cannot be loaded, the error is logged and progress stays as it was.
 */
#include "tools/debug_ui_manager.h"

#include <imgui.h>

#include "engine/gui.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "play/main.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

namespace {
void ReloadActiveScene(engine::World& world) { world.LoadScene(world.activeSceneBuildIndex()); }
}  // namespace

void DebugUIManager::Register() {
    engine::Registry::Get()
        .Register<DebugUIManager>(DebugUIManager::kTypeName)
        .Field("stageCodeData", &DebugUIManager::stageCodeData);
}

unsigned DebugUIManager::Roles() const { return Main::DebugControlsOn() ? static_cast<unsigned>(kRoleGui) : 0u; }

void DebugUIManager::AllClearStage() {
    engine::LoadError error;
    const StageCodeData* data = LoadStageCodeData(stageCodeData, &error);
    if (!data) return engine::Log::Write(error.ToString());
    for (size_t s = 1; s <= data->StageCodeText.size(); ++s)
        for (size_t n = 1; n <= data->StageCodeText[s - 1].List.size(); ++n) {
            // The third stage of set 2 goes in as 10 * 2 + 3 = 23. SaveProgress takes no stage, so
            // the one being cleared has to be set before it.
            DataManager::SetPlayStageData(static_cast<int>(10 * s + n));
            DataManager::SaveProgress();
        }
    ReloadActiveScene(world());
}

void DebugUIManager::StepClearStage() {
    engine::LoadError error;
    const StageCodeData* data = LoadStageCodeData(stageCodeData, &error);
    if (!data) return engine::Log::Write(error.ToString());
    const int p = DataManager::LoadProgress();
    const int set = p / 10;
    const int sets = static_cast<int>(data->StageCodeText.size());
    // Progress below 10 gives set 0, which would index before the first set, so both ends are
    // checked before List is read.
    if (set < 1 || set > sets)
        return engine::Log::Write("IndexOutOfRangeException: progress " + std::to_string(p) +
                                  " names no stage set of the catalogue");
    const int stages = static_cast<int>(data->StageCodeText[static_cast<size_t>(set - 1)].List.size());
    // With progress 23 and three stages in set 2, 3 < 3 fails, but the step still counts while a
    // set 3 exists.
    if (p % 10 < stages || set < sets) {
        DataManager::SetPlayStageData(p);
        DataManager::SaveProgress();
        ReloadActiveScene(world());
    }
}

void DebugUIManager::ResetStageClear() {
    DataManager::SaveProgressZero();
    ReloadActiveScene(world());
}

void DebugUIManager::OnGUI() {
    // Only in a --debug run, whatever other panel opens the frame's ImGui frame.
    if (!Main::DebugControlsOn() || !engine::Gui::FrameOpen()) return;
    // Top left: clear of the title's way into the editor and of the menu's buttons along the bottom.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // NoSavedSettings keeps the window out of ImGui's settings file, so it starts at (8, 8) in
    // every run.
    ImGui::Begin("Debug: progress", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("progress %d", DataManager::LoadProgress());
    if (ImGui::Button("Clear next stage")) StepClearStage();
    if (ImGui::Button("Clear every stage")) AllClearStage();
    if (ImGui::Button("Start over")) ResetStageClear();
    // This button appears only when a DebugController sits on the same game object.
    if (auto* controller = gameObject().GetComponent<DebugController>())
        if (ImGui::Button("Progress to 11 (no reload)")) controller->SetProgressZero();
    ImGui::End();
}

void DebugController::Register() { engine::Registry::Get().Register<DebugController>(DebugController::kTypeName); }

void DebugController::SetProgressZero() { DataManager::SaveProgressZero(); }

void DebugController::SetStageSet(int) { LoadStageCodeData(); }

}  // namespace swapshot
