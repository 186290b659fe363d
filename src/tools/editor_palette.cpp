/*
 * Draws the left panel and turns its clicks into changes of the caller's `paletteIndex` and
 * `snap`, which the caller keeps between frames. The grid switch goes to the world's DrawGrid, and
 * is left out when there is none. The tiles sit in a scrolling child that ends above the footer,
 * so the footer is called only after that child is closed.
 */
#include "tools/editor_palette.h"

#include <algorithm>
#include <string>

#include "engine/world.h"
#include "stagecode/stage_object_data.h"
#include "tools/draw_grid.h"
#include "tools/editor_drawing.h"

namespace swapshot {

void DrawPalettePanel(engine::World& world, const StageObjectData* catalogue, int& paletteIndex, bool& snap,
                      float footerHeight, const std::function<void()>& footer) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
    // At 720 pixels high and scale 1 this is 668, so the panel ends at 676, 16 pixels above the
    // hint line's 28.
    ImGui::SetNextWindowSize(ImVec2(EditorPanelWidth(), io.DisplaySize.y - 24 - EditorHintHeight()), ImGuiCond_Always);
    ImGui::Begin("Palette", nullptr, kEditorPanelFlags);
    if (ImGui::Selectable("  Select and move", paletteIndex < 0)) paletteIndex = -1;
    ImGui::Checkbox("Snap to whole units", &snap);
    DrawGrid* grid = world.FindObjectOfType<DrawGrid>();
    if (grid) {
        bool on = grid->OnGrid;
        if (ImGui::Checkbox("Grid (Space)", &on)) grid->ChangeBlocked(on);
    }
    ImGui::Separator();
    // A negative height tells ImGui to leave that many pixels free below the child; 0 takes all
    // that is left.
    ImGui::BeginChild("##tiles", ImVec2(0, footer ? -footerHeight : 0), false,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar);
    // Three tiles a row, whatever the catalogue holds (the scrollbar is always there, so the tiles never move).
    const int columns = 3;
    // Two gaps of 4 pixels part the three tiles: 218 pixels available give (218 − 8) / 3 = 70.
    const float cell = std::max(40.0f, (ImGui::GetContentRegionAvail().x - 4 * (columns - 1)) / columns);
    for (size_t i = 0; catalogue && i < catalogue->objectList.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string& name = catalogue->objectList[i].templateName;
        if (index % columns) ImGui::SameLine(0, 4);
        ImGui::PushID(index);
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        // Fixed before the button, since a click changes `paletteIndex` and the push and pop of
        // the colour must agree.
        const bool chosen = paletteIndex == index;
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.84f, 0.37f, 0.0f, 0.75f));
        if (ImGui::Button("##kind", ImVec2(cell, cell + 16))) paletteIndex = chosen ? -1 : index;
        if (chosen) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%d  %s", index, name.c_str());
        // The kind and its name stay inside their own tile: a long name is drawn smaller, and cut at the edge.
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->PushClipRect(corner, ImVec2(corner.x + cell, corner.y + cell + 16), true);
        DrawKindPreview(world, catalogue, draw, index, corner.x + cell / 2, corner.y + cell / 2 - 2, cell * 0.42f, 1,
                        cell * 0.42f);
        const ImVec2 size = ImGui::CalcTextSize(name.c_str());
        // In a cell of 70, a name 100 pixels wide is drawn at 0.64; one of 200 would need 0.32, is
        // held at 0.5 and gets clipped.
        const float scale = std::clamp((cell - 6) / std::max(1.0f, size.x), 0.5f, 0.72f);
        draw->AddText(nullptr, ImGui::GetFontSize() * scale,
                      ImVec2(corner.x + std::max(3.0f, (cell - size.x * scale) / 2), corner.y + cell - 2),
                      ImGui::GetColorU32(ImGuiCol_Text), name.c_str());
        draw->PopClipRect();
        ImGui::PopID();
    }
    ImGui::EndChild();
    if (footer) footer();
    ImGui::End();
}

}  // namespace swapshot
