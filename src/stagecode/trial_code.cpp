/*
 * Governs how long a trial lasts: Awake turns away a second trial object, OnSceneLeaving decides
 * whether the trial outlives a scene change, and Back returns to the editor. The edit root in
 * `parent` shares its fate, either ending with the trial or being switched on again.
 */
#include "stagecode/trial_code.h"

#include <imgui.h>

#include "engine/registry.h"
#include "engine/world.h"
#include "objects/tags.h"

namespace swapshot {

void TrialCode::Register() {
    engine::Registry::Get().Register<TrialCode>(kTypeName).Field("encodetext", &TrialCode::encodetext);
}

void TrialCode::Awake() {
    // The count includes this object, so 1 means it is alone and 2 that an earlier trial is there.
    if (world().FindGameObjectsWithTag(tags::kTrial).size() > 1) world().Destroy(&gameObject());
}

void TrialCode::OnSceneLeaving(const std::string& next) {
    if (next == "DecodeStage" || next == "Edit") return;  // a retry or a death; "戻る" removes it itself
    if (engine::GameObject* root = parent.get()) root->StayWithScene();
    gameObject().StayWithScene();
}

void TrialCode::OnGUI() {
    if (gameObject().IsDestroying()) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 2));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin("##trial", nullptr, flags)) {
        // Three full-width glyphs fit the 50-pixel button at this size.
        ImGui::SetWindowFontScale(0.85f / ImGui::GetIO().FontGlobalScale);
        if (ImGui::Button("戻る", ImVec2(50, 30))) Back();
        if (clears > 0 && !clearSign.empty()) {
            ImGui::SameLine(0, 10);
            ImGui::SetWindowFontScale(1);
            ImGui::AlignTextToFramePadding();
            // The sign goes through "%s" so that a percent sign in it is not read as a format.
            ImGui::TextColored(ImVec4(0.95f, 0.85f, 0.3f, 1), "%s", clearSign.c_str());
        }
    }
    // ImGui needs End even when Begin returned false, and the three style values pushed above must
    // be popped or later windows would inherit them.
    ImGui::End();
    ImGui::PopStyleVar(3);
}

void TrialCode::Back() {
    world().LoadScene("Edit");
    if (engine::GameObject* root = parent.get()) root->SetActive(true);
    world().Destroy(&gameObject());
}

}  // namespace swapshot
