// The stage editor's proposals: a stage searched for by the game's generator from the kinds the author ticks
// and a seed the author sees, in a process of its own so that no frame waits for it; the stage it finds
// replaces the one under edit as one step of the history.
#include <imgui.h>

#include <algorithm>
#include <sstream>

#include "tools/editor_drawing.h"
#include "tools/stage_editor.h"

namespace swapshot {

namespace {
std::string KindList(const std::vector<std::string>& kinds) {
    std::string list;
    for (const std::string& kind : kinds) list += (list.empty() ? "" : ", ") + kind;
    return list;
}
}  // namespace

bool StageEditor::StartGenerate() {
    if (generating()) return false;
    if (generateKinds.empty()) {
        message = "Not generated: tick at least one kind to build from.";
        return false;
    }
    std::string error;
    if (!generate_.StartGenerate(solverProgram, generateSeed, generateKinds, generateSeconds, error)) {
        message = "The generator could not start: " + error;
        return false;
    }
    generatingSeed_ = generateSeed++;
    generateStarted_ = std::chrono::steady_clock::now();
    message = "Generating a stage from seed " + std::to_string(generatingSeed_) + ", " + GenerateKindsText() + "...";
    return true;
}

void StageEditor::StopGenerate() {
    if (!generating()) return;
    generate_.Stop();
    message = "Generating stopped: the stage is as it was.";
}

void StageEditor::PollGenerate() {
    if (!generating() || !generate_.Poll()) return;
    const std::string seed = std::to_string(generatingSeed_);
    // The search's lines: "seed N: a stage of K shots (candidate C)", or "no stage for seed N ..." and one
    // line a failed check, indented.
    std::istringstream lines(generate_.output());
    std::string verdict;
    std::vector<std::string> unmet;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("seed ", 0) == 0 || line.rfind("no stage for seed ", 0) == 0)
            verdict = line;
        else if (line.rfind("  ", 0) == 0)
            unmet.push_back(line.substr(2));
    }
    if (generate_.status() == 0 && !generate_.produced().empty()) {
        Open({"generated-" + seed, generate_.produced()});
        message = (verdict.empty() ? "seed " + seed : verdict) + ". Ctrl+Z brings the stage before it back.";
        return;
    }
    if (generate_.status() == 1) {
        message = "Nothing found for seed " + seed + " within " + std::to_string(static_cast<int>(generateSeconds)) +
                  " s: the stage is as it was. Try another seed or more kinds.";
        problems = unmet;
        return;
    }
    message = "The generator ended without a stage (status " + std::to_string(generate_.status()) + ").";
    problems.assign(1, generate_.output());
}

std::string StageEditor::GenerateKindsText() const {
    if (generateKinds.empty()) return "from no kind (tick one under Kinds...)";
    if (generateKinds.size() == GeneratorKinds().size())
        return "from every kind (" + std::to_string(generateKinds.size()) + ")";
    return "from " + KindList(generateKinds);
}

void StageEditor::DrawGenerateControls() {
    const float top = ImGui::GetCursorPosY();
    Heading("generate a proposal");
    ImGui::BeginDisabled(generating());
    ImGui::TextUnformatted("seed");
    ImGui::SameLine();
    long long seed = static_cast<long long>(generating() ? generatingSeed_ : generateSeed);
    ImGui::SetNextItemWidth(WidthBeside("Kinds..."));
    if (ImGui::InputScalar("##seed", ImGuiDataType_S64, &seed) && seed >= 0)
        generateSeed = static_cast<std::uint64_t>(seed);
    ImGui::SameLine();
    if (ImGui::Button("Kinds...")) ImGui::OpenPopup("##generate kinds");
    ImGui::EndDisabled();
    if (ImGui::BeginPopup("##generate kinds")) {
        for (const char* kind : GeneratorKinds()) {
            bool ticked = std::find(generateKinds.begin(), generateKinds.end(), kind) != generateKinds.end();
            if (!ImGui::Checkbox(kind, &ticked)) continue;
            // Kept in the generator's order, whatever order they are ticked in.
            std::vector<std::string> kinds;
            for (const char* k : GeneratorKinds())
                if (k == std::string(kind)
                        ? ticked
                        : std::find(generateKinds.begin(), generateKinds.end(), k) != generateKinds.end())
                    kinds.emplace_back(k);
            generateKinds = kinds;
        }
        ImGui::EndPopup();
    }
    ImGui::TextWrapped("%s", GenerateKindsText().c_str());
    if (generating()) {
        if (ImGui::Button("Stop")) StopGenerate();
        ImGui::SameLine();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - generateStarted_).count();
        ImGui::TextDisabled("generating... %.0f s", seconds);
    } else {
        ImGui::BeginDisabled(generateKinds.empty());
        if (ImGui::Button("Generate", ImVec2(-1, 0))) StartGenerate();
        ImGui::EndDisabled();
    }
    generateControlsHeight_ = ImGui::GetCursorPosY() - top;
}

}  // namespace swapshot
