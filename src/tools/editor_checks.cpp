/*
 * Checks a stage in two ways: at once, by building its code in a scratch world, and over many
 * frames, by a background solve that is started, polled and read from its text output. Validate
 * leaves its placement notes, and PollSolve its shot count, in members that Findings later joins
 * into one list. The panel at the end holds no state: it draws the caller's strings and empties
 * them on Close.
 */
#include "tools/editor_checks.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/target_status.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"
#include "tools/editor_drawing.h"
#include "tools/stage_lint.h"

namespace swapshot {

namespace {
// A steady clock never jumps when the system time is changed, so elapsed solve times cannot go
// backwards.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::vector<std::string> EditorChecks::Validate(const engine::GameObject& root, const StageObjectData* catalogue,
                                                const std::string& catalogueName, const std::string& code) {
    std::vector<std::string> found;
    if (!catalogue) return {"the object catalogue " + catalogueName + " cannot be read"};
    if (code.empty()) return {"The stage is empty: the game cannot build a stage from nothing."};
    bool player = false, hole = false;
    for (const auto& child : root.children()) {
        // Inactive children and those already being destroyed do not count, so a player just
        // deleted is reported as missing. Only direct children of the root are looked at.
        if (!child->activeSelf() || child->IsDestroying()) continue;
        if (const auto* status = child->GetComponent<TargetStatus>()) {
            player = player || status->objecttemplate == "Player";
            hole = hole || status->objecttemplate == "ClearHole";
        }
    }
    // The real builder, in a world of its own, where the placement is checked too.
    found = BuildProblems(*catalogue, {"editor stage", code},
                          [&](engine::World& scratch) { placement_ = LintPlacement(scratch); });
    // These two lines are added after the build, because its result replaces whatever found held.
    if (!player) found.push_back("There is no player: nothing can be played.");
    if (!hole) found.push_back("There is no clear hole: the stage can never be cleared.");
    return found;
}

std::vector<std::string> EditorChecks::Findings() const {
    std::vector<std::string> found = placement_;
    // A shot count is compared only when a solve found one and the stage has a place in the stage
    // select; without the catalogue the line is left out.
    if (solvedShots_ > 0 && stageID_)
        if (const StageCodeData* stages = LoadStageCodeData())
            if (std::string line = LintShots(stageID_, solvedShots_, *stages); !line.empty()) found.push_back(line);
    return found;
}

void EditorChecks::SetStage(int stageID) {
    stageID_ = stageID;
    // Without this, the previous stage's shot count would be held against the new stage's place.
    solvedShots_ = 0;
}

bool EditorChecks::StartSolve(const std::string& program, const std::string& code, double seconds, int threads,
                              std::string& error) {
    // The solve's fields change only after a successful start, so a refused one keeps the last
    // result. While a solve is running, error is left untouched.
    if (solving() || !solve_.Start(program, code, seconds, threads, error)) return false;
    solveStarted_ = SteadySeconds();
    solvedShots_ = 0;
    solvedCode_ = code;
    solveAnswered_ = false;
    return true;
}

double EditorChecks::SolveSeconds() const { return SteadySeconds() - solveStarted_; }

bool EditorChecks::PollSolve(std::string& report) {
    if (!solving() || !solve_.Poll()) return false;
    // The solve's lines: "lint: ..." findings, then its verdict.
    std::istringstream lines(solve_.output());
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests for a prefix. The prefix is 12 characters long, so for
        // "solvable in 3 shots" atoi starts at the 3 and stops at the space.
        if (line.rfind("solvable in ", 0) == 0) {
            report = line;
            solvedShots_ = std::atoi(line.c_str() + 12);
            solveAnswered_ = true;
        } else if (line.rfind("no solution", 0) == 0) {
            report = line;
            solveAnswered_ = true;
        }
    }
    if (report.empty()) report = "The solve ended without a verdict (status " + std::to_string(solve_.status()) + ").";
    return true;
}

void DrawChecksPanel(std::string& message, std::vector<std::string>& problems, std::string& solveReport,
                     std::vector<std::string>& findings, const std::function<void()>& choices) {
    if (message.empty() && problems.empty() && solveReport.empty() && findings.empty()) return;
    const ImGuiIO& io = ImGui::GetIO();
    // The 40 pixels are a gap of 20 on each side: a 1280 pixel display with side panels of 600
    // together leaves 640.
    const float width = std::max(240.0f, io.DisplaySize.x - EditorPanelWidth() - EditorInspectorWidth() - 40);
    // The pivot (0, 1) pins the bottom left corner, so the panel grows upwards as lines are added,
    // up to 40% of the display's height.
    ImGui::SetNextWindowPos(ImVec2(EditorPanelWidth() + 20, io.DisplaySize.y - 12 - EditorHintHeight()),
                            ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, io.DisplaySize.y * 0.4f));
    ImGui::Begin("Checks", nullptr, kEditorPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
    auto listed = [](const std::vector<std::string>& lines, ImVec4 colour) {
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        // The text goes through "%s" because a percent sign in a message would otherwise be read
        // as a format.
        for (const std::string& line : lines) ImGui::TextWrapped("%s", line.c_str());
        ImGui::PopStyleColor();
    };
    if (!message.empty()) ImGui::TextWrapped("%s", message.c_str());
    listed(problems, ImVec4(1.0f, 0.62f, 0.35f, 1));
    // Called without a test, so it must hold a function: an empty std::function throws here.
    choices();
    if (!solveReport.empty()) ImGui::TextWrapped("%s", solveReport.c_str());
    listed(findings, ImVec4(0.95f, 0.85f, 0.45f, 1));
    if (ImGui::Button("Close")) {
        // With all four empty, the next frame returns before opening the window.
        message.clear();
        problems.clear();
        solveReport.clear();
        findings.clear();
    }
    ImGui::End();
}

}  // namespace swapshot
