// The stage editor's opening and saving: a stage of the stage select, a stage file, a save into the data
// folder, and the stage panel that offers them beside undo, redo, trial play and the checks.
#include <imgui.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <filesystem>

#include "engine/log.h"
#include "engine/text_file.h"
#include "play/language.h"
#include "stagecode/encode_stage.h"
#include "stagecode/making_from_text.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_code_data.h"
#include "tools/editor_drawing.h"
#include "tools/stage_editor.h"

namespace swapshot {

bool StageEditor::OpenFile(const std::string& path) {
    std::string text;
    if (const std::string problem = engine::ReadTextFile(path, text); !problem.empty()) {
        message = "Not opened: " + (path.empty() ? problem : path + " " + problem) + ".";
        return false;
    }
    return Open({path, text});
}

bool StageEditor::OpenPasted(const std::string& pasted) {
    if (!ShareCode::LooksLikeCode(pasted)) return OpenFile(pasted);
    std::string text, error;
    if (!ShareCode::Decode(ShareCode::FromPasted(pasted), text, error)) {
        message = "Not opened: " + error + ".";
        engine::Log::Write("ShareCode: " + error);
        return false;
    }
    return Open({"share code", text});
}

bool StageEditor::Share() {
    problems = Validate();
    if (!problems.empty()) {
        message = Tr("shareRefused");
        return false;
    }
    const std::string code = ShareCode::Encode(Code());
    if (code.empty()) {
        message = Tr("shareTooLarge");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the code travels as a link to this page, which opens it in play.
    char* page = emscripten_run_script_string("location.origin + location.pathname");
    shared_ = std::string(page ? page : "") + "?code=" + code;
    EM_ASM(
        {
            if (navigator.clipboard) navigator.clipboard.writeText(UTF8ToString($0)).catch(function(){});
        },
        shared_.c_str());
    message = Tr("shareLinkCopied");
#else
    shared_ = code;
    // Through Dear ImGui's platform layer: the system clipboard where there is one (SDL's).
    if (ImGui::GetCurrentContext()) ImGui::SetClipboardText(shared_.c_str());
    message = Tr("shareCopied");
#endif
    return true;
}

bool StageEditor::OpenStage(int stageID) {
    const StageCodeData* stages = LoadStageCodeData();
    const std::optional<TextResource> code = stages ? stages->StageCode(stageID) : std::nullopt;
    if (!code) {
        message = "There is no stage " + std::to_string(stageID) + ".";
        return false;
    }
    const bool whole = Open({"stage " + std::to_string(stageID), code->text});
    checks_.SetStage(stageID);
    return whole;
}

bool StageEditor::Load(const TextResource& text) {
    MakingFromText* loader = Loader();
    if (!loader) return false;
    // What the loader refuses it says in the log, a line each.
    const size_t logBefore = engine::Log::Lines().size();
    const int made = loader->MakeFromCode(text);
    const auto& log = engine::Log::Lines();
    problems.assign(log.begin() + static_cast<std::ptrdiff_t>(std::min(logBefore, log.size())), log.end());
    notLoaded_ = problems.empty() ? std::string() : text.name;
    // A save goes under the opened file's name unless the author types another.
    std::string reason;
    if (const std::string stem = std::filesystem::path(text.name).stem().string();
        !stem.empty() && EncodeStage::IsSafeFileName(stem, reason))
        fileName_ = stem;
    message = problems.empty() ? "opened " + text.name
                               : "opened " + text.name + " without some of its lines: " + std::to_string(made) +
                                     " objects were made (see the problems below); a save writes only those";
    return problems.empty();
}

bool StageEditor::Open(const TextResource& text) {
    if (!Loader()) return false;
    selected_ = nullptr;
    checks_.SetStage(0);
    const bool whole = Load(text);
    Commit();
    FrameStage();
    return whole;
}

bool StageEditor::Save(const std::string& filename, bool anyway) {
    std::string reason;
    if (!EncodeStage::IsSafeFileName(filename, reason)) {
        message = "Not saved: " + reason + ".";
        problems.clear();
        return false;
    }
    problems = Validate();
    const std::string path = EncodeStage::StageFilePath(filename);
    std::error_code ec;
    if (filename != savedAs_ && !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        problems.insert(problems.begin(), "Data/StageData/" + (filename.empty() ? std::string("test") : filename) +
                                              ".txt already holds a stage: saving replaces it.");
    if (!notLoaded_.empty())
        problems.insert(problems.begin(),
                        "Some lines of " + notLoaded_ + " were not loaded: a save writes the stage without them.");
    if (!problems.empty() && !anyway) {
        message = "Not saved yet: the stage has problems.";
        pending_ = Pending::Save;
        return false;
    }
    pending_ = Pending::None;
    const EncodeStage* encoder = Encoder();
    std::string result;
    const bool ok = encoder && encoder->CreateStageCode(filename, &result);
    message = ok ? result : "Not saved: " + result;
    if (ok) {
        notLoaded_.clear();  // the author chose the shorter stage
        savedAs_ = filename;
    }
    return ok;
}

void StageEditor::DrawStagePanel() {
    const ImGuiIO& io = ImGui::GetIO();
    // Anchored at its top, so its buttons stay put while messages grow below them.
    const float top = std::max(250.0f, io.DisplaySize.y * 0.5f);
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - EditorInspectorWidth() - 8, top), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(EditorInspectorWidth(), 0), ImGuiCond_Always);
    // Long findings scroll inside the panel instead of running off the bottom of the screen.
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(EditorInspectorWidth(), 0),
        ImVec2(EditorInspectorWidth(), std::max(120.0f, io.DisplaySize.y - top - 16 - EditorHintHeight())));
    ImGui::Begin("Stage", nullptr, kEditorPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::BeginDisabled(!CanUndo());
    if (ImGui::Button("Undo")) Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!CanRedo());
    if (ImGui::Button("Redo")) Redo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::TextDisabled("%d objects", static_cast<int>(std::count_if(
                                          gameObject().children().begin(), gameObject().children().end(),
                                          [](const auto& c) { return c->activeSelf() && !c->IsDestroying(); })));

    Heading("open");
    ImGui::SetNextItemWidth(90 * EditorScale());
    ImGui::InputInt("##stage", &openStageID_);
    ImGui::SameLine();
    if (ImGui::Button("Open stage")) OpenStage(openStageID_);
    ImGui::SetNextItemWidth(WidthBeside(Tr("openCodeOrFile").c_str()));
    // A file name, or a share code or a link holding one.
    InputString("##file", openPath_, ShareCode::kMaxCodeChars + 256);
    ImGui::SameLine();
    if (ImGui::Button(Tr("openCodeOrFile").c_str())) OpenPasted(openPath_);

    Heading("save and play");
    ImGui::SetNextItemWidth(WidthBeside("Save"));
    InputString("##name", fileName_, EncodeStage::kMaxFileNameLength * 3 + 8);
    ImGui::SameLine();
    if (ImGui::Button("Save")) Save(fileName_);
    if (ImGui::Button("Play this stage", ImVec2(-1, 0))) Trial();
    if (ImGui::Button(Tr("share").c_str())) Share();
    if (!shared_.empty()) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1);
        // Read-only, so the author can select it and copy it again.
        ImGui::InputText("##shared", shared_.data(), shared_.size() + 1, ImGuiInputTextFlags_ReadOnly);
    }

    Heading("check");
    if (ImGui::Button("Lint")) Lint();
    ImGui::SameLine();
    if (solving()) {
        if (ImGui::Button("Stop solve")) StopSolve();
        ImGui::SameLine();
        ImGui::TextDisabled("solving, %.0f s", checks_.SolveSeconds());
    } else if (ImGui::Button("Solve (fewest shots)")) {
        StartSolve();
    }
    ImGui::End();
}

}  // namespace swapshot
