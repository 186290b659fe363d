/*
 * Draws the panel afresh each frame, writes edits straight into the object and reports when one is
 * complete. Position goes to the object, group id and status values to its TargetStatus, so the
 * stage follows a drag while it is still under way. The catalogue only supplies names and choices:
 * without a matching entry the stored values can still be edited as plain numbers.
 */
#include "tools/editor_inspector.h"

#include <cmath>
#include <string>

#include "objects/target_status.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_object_data.h"
#include "tools/editor_drawing.h"

namespace swapshot {

InspectorAction DrawInspectorPanel(engine::GameObject* object, const StageObjectData* catalogue, bool snap) {
    InspectorAction action = InspectorAction::None;
    // Must be called right after its widget, because ImGui's item queries refer to the last item
    // drawn. The second test catches a change made while the item is not active.
    auto commitWhenDone = [&] {
        if (ImGui::IsItemDeactivatedAfterEdit() || (ImGui::IsItemEdited() && !ImGui::IsItemActive()))
            action = InspectorAction::Commit;
    };
    const ImGuiIO& io = ImGui::GetIO();
    // Below the pause button, which holds the top-right corner of every scene (a tenth of the view high).
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - EditorInspectorWidth() - 8, 8 + io.DisplaySize.y * 0.1f),
                            ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(EditorInspectorWidth(), 0), ImGuiCond_Always);
    ImGui::Begin("Inspector", nullptr, kEditorPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
    auto* status = object ? object->GetComponent<TargetStatus>() : nullptr;
    if (!status) {
        ImGui::TextDisabled("Nothing selected.");
        ImGui::TextDisabled("Click an object on the stage.");
        ImGui::End();
        return action;
    }
    // An id outside the list leaves this null; `described` is then 0, which keeps the loop below
    // from reading through it.
    const ObjectData* entry =
        catalogue && status->objectID >= 0 && status->objectID < static_cast<int>(catalogue->objectList.size())
            ? &catalogue->objectList[static_cast<size_t>(status->objectID)]
            : nullptr;
    ImGui::Text("%s", status->objecttemplate.c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("(kind %d)", status->objectID);
    const engine::Vec3 p = object->position();
    float xy[2] = {p.x, p.y};
    ImGui::SetNextItemWidth(WidthBeside("position"));
    // Kept to the playable range, also for a typed value.
    const float range = StageCodeBounds::kPlayableRange;
    // With snap on, a drag moves in whole units and a typed 2.6 becomes 3. An edit also puts z
    // back to 0.
    if (ImGui::DragFloat2("position", xy, snap ? 1.0f : 0.05f, -range, range, "%.2f", ImGuiSliderFlags_AlwaysClamp))
        object->SetPosition({snap ? std::round(xy[0]) : xy[0], snap ? std::round(xy[1]) : xy[1], 0});
    if (ImGui::IsItemDeactivatedAfterEdit()) action = InspectorAction::Commit;
    ImGui::SetNextItemWidth(WidthBeside("group id"));
    ImGui::InputInt("group id", &status->groupID);
    commitWhenDone();
    const size_t described = entry ? entry->statusTagList.size() : 0;
    // Short records are padded with zeros and long ones are never cut: with 3 values described, 2
    // stored become 3, while 5 stored stay 5 and the last two show as "value 4" and "value 5".
    if (status->abilityID.size() < described) status->abilityID.resize(described, 0);
    if (!status->abilityID.empty()) Heading("status values");
    for (size_t i = 0; i < status->abilityID.size(); ++i) {
        // Two values may carry the same label; the index keeps their ImGui identities apart.
        ImGui::PushID(static_cast<int>(i));
        int& value = status->abilityID[i];
        const StatusData* data = i < described ? &entry->statusTagList[i] : nullptr;
        const std::string label =
            data && !data->statusName.empty() ? data->statusName : "value " + std::to_string(i + 1);
        ImGui::SetNextItemWidth(-110 * EditorScale());
        if (data && !data->statusList.empty()) {
            // A value with no matching choice is shown as its number and stays as it is until a
            // choice is picked.
            const std::string current = value >= 0 && value < static_cast<int>(data->statusList.size())
                                            ? data->statusList[static_cast<size_t>(value)]
                                            : std::to_string(value);
            if (ImGui::BeginCombo(label.c_str(), current.c_str())) {
                for (size_t k = 0; k < data->statusList.size(); ++k)
                    if (ImGui::Selectable(data->statusList[k].c_str(), value == static_cast<int>(k))) {
                        // A pick is a finished edit in one click, so it commits at once.
                        value = static_cast<int>(k);
                        action = InspectorAction::Commit;
                    }
                ImGui::EndCombo();
            }
        } else {
            ImGui::InputInt(label.c_str(), &value);
            commitWhenDone();
        }
        ImGui::PopID();
    }
    ImGui::Spacing();
    // Comes last so that Delete wins over a Commit from the same frame. The object is left in
    // place here; the caller acts on the answer.
    if (ImGui::Button("Delete (Del)")) action = InspectorAction::Delete;
    ImGui::End();
    return action;
}

}  // namespace swapshot
