/*
 * Turns objects into flat outlines and paints catalogue kinds from them, next to a few ImGui
 * helpers. A preview finds or builds a copy of the kind in the world, gathers the copy's outlines
 * and scales them to pixels around a screen point. The copies stay in the world between frames, so
 * a later draw finds the same one by name.
 */
#include "tools/editor_drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "engine/world.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

namespace {

// A holder already being destroyed is passed over, so no new copy is hung on a dying parent.
engine::GameObject* PaletteHolder(engine::World& world) {
    for (auto& root : world.roots())
        if (root->name == "EditorPalette" && !root->IsDestroying()) return root.get();
    engine::GameObject* holder = world.CreateObject("EditorPalette");
    holder->SetActive(false);
    return holder;
}

// Copies are keyed by index alone ("kind4" for index 4), so the entry's template is read only
// while that child does not exist yet.
engine::GameObject* PaletteCopy(engine::World& world, const ObjectData& entry, int index) {
    engine::GameObject* holder = PaletteHolder(world);
    const std::string name = "kind" + std::to_string(index);
    for (auto& child : holder->children())
        if (child->name == name) return child.get();
    engine::LoadError error;
    const engine::ObjectTemplate* tmpl = engine::Resources::Template(entry.templateName, &error);
    // A template that fails to load leaves a plain object under the same name, so the load is not
    // tried again on the next frame.
    engine::GameObject* copy = tmpl ? engine::Instantiate(*tmpl, holder) : world.CreateObject(name, holder);
    if (copy) {
        copy->name = name;
        // DrawKindPreview takes world points as offsets from the tile's centre, so the copy must
        // sit at the origin.
        copy->SetPosition({0, 0, 0});
    }
    return copy;
}

}  // namespace

std::vector<Outline> OutlinesOf(const engine::GameObject& object) {
    std::vector<Outline> out;
    // The object's own switch is not looked at (the palette's copies sit under an inactive holder); parts its
    // template switches off stay hidden.
    object.Walk([&](const engine::GameObject& o) {
        if (&o != &object && !o.activeSelf()) return false;
        for (auto* shape : o.GetComponents<engine::ShapeRenderer>()) {
            if (shape->shape == engine::ShapeRenderer::Shape::Screen || !shape->enabled()) continue;
            Outline line;
            line.points = shape->WorldOutline();
            line.fill = shape->color;
            line.stroke = shape->outlineColor;
            line.strokeWidth = shape->outlineWidth;
            line.order = shape->sortingOrder;
            // Fewer than three points enclose no area to fill or to hit.
            if (line.points.size() >= 3) out.push_back(std::move(line));
        }
        return true;
    });
    // Stable, so shapes of equal order keep the order of the walk and overlap the same way each
    // time.
    std::stable_sort(out.begin(), out.end(), [](const Outline& a, const Outline& b) { return a.order < b.order; });
    return out;
}

// Counts the edges crossed going right from the point; an odd count is inside. In the square from
// (0,0) to (2,2), (1,1) crosses only the edge at x = 2. An empty polygon never enters the loop and
// gives false.
bool Inside(const std::vector<engine::Vec2>& polygon, engine::Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const engine::Vec2 a = polygon[i], b = polygon[j];
        // The first test is false for a level edge, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

void DrawKindPreview(engine::World& world, const StageObjectData* catalogue, ImDrawList* draw, int index, float cx,
                     float cy, float pixelsPerUnit, float alpha, float fit) {
    if (!catalogue || index < 0 || index >= static_cast<int>(catalogue->objectList.size())) return;
    engine::GameObject* copy = PaletteCopy(world, catalogue->objectList[static_cast<size_t>(index)], index);
    if (!copy) return;
    const std::vector<Outline> outlines = OutlinesOf(*copy);
    if (fit > 0) {
        float reach = 0;
        for (const Outline& o : outlines)
            for (const engine::Vec2& p : o.points) reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
        // With a reach of 2 units at 30 pixels each and a fit of 40, the scale drops to 20. A
        // reach of 0 never gets to the division.
        if (reach * pixelsPerUnit > fit) pixelsPerUnit = fit / reach;
    }
    std::vector<ImVec2> points;
    for (const Outline& o : outlines) {
        points.clear();
        // World y runs up and screen y runs down, hence the minus.
        for (const engine::Vec2& p : o.points) points.emplace_back(cx + p.x * pixelsPerUnit, cy - p.y * pixelsPerUnit);
        draw->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), ToImColor(o.fill, alpha));
        if (o.strokeWidth > 0 && o.stroke.a > 0)
            draw->AddPolyline(points.data(), static_cast<int>(points.size()), ToImColor(o.stroke, alpha),
                              ImDrawFlags_Closed, std::max(1.0f, o.strokeWidth * pixelsPerUnit));
    }
}

float WidthBeside(const char* label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    return -(ImGui::CalcTextSize(label).x + style.FramePadding.x * 2 + style.ItemSpacing.x + 2);
}

ImU32 ToImColor(engine::Color c, float alpha) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alpha)); }

void Heading(const char* text) {
    ImGui::Spacing();
    ImGui::TextDisabled("%s", text);
    ImGui::Separator();
}

bool InputString(const char* label, std::string& value, size_t capacity) {
    std::vector<char> buffer(capacity, '\0');
    // At most capacity − 1 bytes are copied, so the zeroed buffer keeps its terminator; `capacity`
    // must be at least 1. A longer value is shown cut, but is itself replaced only after an edit.
    value.copy(buffer.data(), capacity - 1);
    if (!ImGui::InputText(label, buffer.data(), capacity)) return false;
    value = buffer.data();
    return true;
}

}  // namespace swapshot
