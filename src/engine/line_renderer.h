#pragma once
// A thick polyline with a width and colour that change along its length (the aim line, laser beams, outlines).
#include <vector>

#include "engine/render.h"

namespace engine {

/// Draws `positions` as one strip of quads. Bends are mitred so the strip has no gaps; a bend too sharp for a
/// mitre gets a rounded outer corner instead of a long spike.
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;   // the points, in world space or in the object's space (see useWorldSpace)
    bool useWorldSpace = true;     // false: positions move, turn and scale with the object
    float startWidth = 0.1f;       // world units at the first point
    float endWidth = 0.1f;         // world units at the last point; linear in between by length
    Color startColor{1, 1, 1, 1};  // colour at the first point
    Color endColor{1, 1, 1, 1};    // colour at the last point; linear in between by length
    bool loop = false;             // joins the last point back to the first
    bool roundCaps = false;        // half-disc caps on the two open ends
    float miterLimit = 3.0f;       // mitre length ÷ half width beyond which a bend is rounded

    /// As a component: registered as "LineRenderer".
    static constexpr const char* kTypeName = "LineRenderer";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Draws the line through its points (closed when it loops).
    void Render(Canvas& canvas) override;
    /// Draws a small see-through line that crosses itself, the way such a line is drawn (through a layer of its
    /// own), for Canvas::Rehearse: the aim line is one, and no scene needs to show one at its start.
    static void Rehearse(Canvas& canvas);

    /// Resizes the point list; new points are at the origin, surplus points are dropped.
    void SetPositionCount(int count);
    /// The number of points.
    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Sets one point; an index outside the list is ignored.
    void SetPosition(int index, Vec3 position);
    /// One point, or the origin for an index outside the list.
    Vec3 GetPosition(int index) const;
    /// Replaces every point at once.
    void SetPositions(const std::vector<Vec3>& points);

    /// The points in world space, the closing point of a loop not repeated.
    std::vector<Vec2> WorldPoints() const;
    /// Width at a fraction 0..1 of the line's length.
    float WidthAt(float fraction) const;
    /// Colour at a fraction 0..1 of the line's length.
    Color ColorAt(float fraction) const;
    /// Length in world units (the closing segment of a loop included).
    float WorldLength() const;
};

}  // namespace engine
