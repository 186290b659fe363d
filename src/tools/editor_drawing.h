#pragma once
// What the editor's parts share for drawing: an object's shapes as world outlines (for picking and the
// selection box), a catalogue kind drawn as its template looks (palette tiles and the placing ghost), and
// the panels' sizes and small ImGui helpers.
#include <imgui.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

namespace engine {
class World;
}

namespace swapshot {

struct StageObjectData;

/// How much larger than at 720 pixels high the GUI's text is drawn (1 to 2.5): the panels grow with it.
inline float EditorScale() { return ImGui::GetIO().FontGlobalScale; }
/// The width of the palette on the left and of the inspector and stage panels on the right.
inline float EditorPanelWidth() { return 236 * EditorScale(); }
inline float EditorInspectorWidth() { return 300 * EditorScale(); }
/// The height of the hint line along the bottom.
inline float EditorHintHeight() { return 28 * EditorScale(); }
/// The item width (negative: from the right edge) that leaves room for a button labelled `label` after it.
float WidthBeside(const char* label);
/// Panels that stay where the editor puts them.
inline constexpr ImGuiWindowFlags kEditorPanelFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;

/// One shape of an object as a world-space outline.
struct Outline {
    std::vector<engine::Vec2> points;
    engine::Color fill, stroke;
    float strokeWidth = 0;
    int order = 0;
};

/// The shapes of an object and of its shown parts, in drawing order.
std::vector<Outline> OutlinesOf(const engine::GameObject& object);
/// Whether `p` lies inside `polygon`.
bool Inside(const std::vector<engine::Vec2>& polygon, engine::Vec2 p);

/// Draws catalogue entry `index` as its template looks, centred on a screen point, from an inert copy kept
/// under one inactive object so that nothing of it runs; drawn smaller where it would reach further than `fit`
/// pixels from the centre (0: never).
void DrawKindPreview(engine::World& world, const StageObjectData* catalogue, ImDrawList* draw, int index, float cx,
                     float cy, float pixelsPerUnit, float alpha, float fit = 0);

ImU32 ToImColor(engine::Color c, float alpha = 1);
/// The section heading of a panel.
void Heading(const char* text);
/// An ImGui text field over a std::string of at most `capacity` − 1 bytes.
bool InputString(const char* label, std::string& value, size_t capacity = 256);

}  // namespace swapshot
