#include "engine/line_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/json_value.h"
#include "engine/registry.h"
#include "engine/render.h"

namespace engine {

namespace {

Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 LeftNormal(Vec2 direction) { return {-direction.y, direction.x}; }

// One point of the strip in screen pixels, with what the line looks like there.
struct Node {
    Vec2 p;
    float halfWidth;
    SDL_Color color;
};

// Collects triangles for one SDL_RenderGeometry call, so a gradient line costs one draw.
class Mesh {
public:
    void Triangle(Vec2 a, SDL_Color ca, Vec2 b, SDL_Color cb, Vec2 c, SDL_Color cc) {
        for (auto [p, color] : {std::pair{a, ca}, std::pair{b, cb}, std::pair{c, cc}}) {
            vertices_.push_back({{p.x, p.y}, color, {0, 0}});
            translucent_ = translucent_ || color.a < 255;
        }
    }
    // A quad from the pair (leftA, rightA) at one node to (leftB, rightB) at the next.
    void Quad(Vec2 leftA, Vec2 rightA, SDL_Color ca, Vec2 leftB, Vec2 rightB, SDL_Color cb) {
        Triangle(leftA, ca, rightA, ca, rightB, cb);
        Triangle(leftA, ca, rightB, cb, leftB, cb);
    }
    // A whole disc: it overlaps the quads around it, which also hides the rasteriser's seams along shared edges.
    void Disc(Vec2 center, float radius, SDL_Color color) {
        const int steps = std::clamp(static_cast<int>(radius * 1.2f), 8, 48);
        Vec2 previous = center + Vec2{radius, 0};
        for (int i = 1; i <= steps; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
            const Vec2 next = center + Vec2{std::cos(a), std::sin(a)} * radius;
            Triangle(center, color, previous, color, next, color);
            previous = next;
        }
        overlaps_ = true;
    }

    // See-through parts that overlap would show darker where they cover each other, so such a mesh is first
    // written (not blended) into a texture over its bounds, which is then blended in once.
    void Draw(SDL_Renderer* renderer) {
        if (vertices_.empty()) return;
        if (!translucent_ || !overlaps_ || !DrawFlattened(renderer))
            SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    }

private:
    // False when the renderer cannot draw into a texture; the caller then blends directly.
    bool DrawFlattened(SDL_Renderer* renderer) {
        int outputW = 0, outputH = 0;
        SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer);
        if (previousTarget) {
            SDL_QueryTexture(previousTarget, nullptr, nullptr, &outputW, &outputH);
        } else if (SDL_GetRendererOutputSize(renderer, &outputW, &outputH) != 0) {
            return false;
        }
        float minX = vertices_[0].position.x, maxX = minX, minY = vertices_[0].position.y, maxY = minY;
        for (const SDL_Vertex& v : vertices_) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        SDL_Rect bounds{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1, 0, 0};
        bounds.w = static_cast<int>(std::ceil(maxX)) + 2 - bounds.x;
        bounds.h = static_cast<int>(std::ceil(maxY)) + 2 - bounds.y;
        const SDL_Rect output{0, 0, outputW, outputH};
        SDL_Rect visible;
        if (!SDL_IntersectRect(&bounds, &output, &visible)) return true;  // none of it is on the target
        SDL_Texture* layer =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, visible.w, visible.h);
        if (!layer) return false;

        // Switching targets resets viewport and clipping: put back exactly what the canvas had set.
        SDL_Rect viewport, clip;
        SDL_RenderGetViewport(renderer, &viewport);
        const bool clipped = SDL_RenderIsClipEnabled(renderer);
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_BlendMode drawBlend;
        SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
        Uint8 r, g, b, a;
        SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);

        const bool drawn = SDL_SetRenderTarget(renderer, layer) == 0;
        if (drawn) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            std::vector<SDL_Vertex> shifted = vertices_;
            for (SDL_Vertex& v : shifted) {
                v.position.x -= static_cast<float>(visible.x);
                v.position.y -= static_cast<float>(visible.y);
            }
            SDL_RenderGeometry(renderer, nullptr, shifted.data(), static_cast<int>(shifted.size()), nullptr, 0);
            SDL_SetRenderTarget(renderer, previousTarget);
            SDL_RenderSetViewport(renderer, &viewport);
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
            SDL_SetRenderDrawBlendMode(renderer, drawBlend);
            SDL_SetRenderDrawColor(renderer, r, g, b, a);
            SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
            // Copies are placed relative to the viewport; the mesh is in whole-target pixels.
            const SDL_Rect destination{visible.x - viewport.x, visible.y - viewport.y, visible.w, visible.h};
            SDL_RenderCopy(renderer, layer, nullptr, &destination);
        }
        SDL_DestroyTexture(layer);
        return drawn;
    }

    std::vector<SDL_Vertex> vertices_;
    bool translucent_ = false;
    bool overlaps_ = false;
};

// Where the strip's two edges pass a node: the end of the incoming segment and the start of the outgoing one.
struct JointEdges {
    Vec2 inLeft, inRight, outLeft, outRight;
};

}  // namespace

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) { positions = points; }

std::vector<Vec2> LineRenderer::WorldPoints() const {
    std::vector<Vec2> out;
    out.reserve(positions.size());
    for (const Vec3& p : positions) out.push_back(useWorldSpace ? p.xy() : gameObject().TransformPoint(p).xy());
    return out;
}

float LineRenderer::WidthAt(float fraction) const { return Lerp(startWidth, endWidth, Clamp01(fraction)); }

Color LineRenderer::ColorAt(float fraction) const { return LerpColor(startColor, endColor, Clamp01(fraction)); }

float LineRenderer::WorldLength() const {
    const std::vector<Vec2> points = WorldPoints();
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
    if (loop && points.size() > 2) length += Distance(points.back(), points.front());
    return length;
}

void LineRenderer::Render(Canvas& canvas) {
    std::vector<Vec2> world = WorldPoints();
    if (world.size() < 2) return;
    bool closed = loop && world.size() > 2;
    if (closed) world.push_back(world.front());

    // Width and colour follow the distance travelled along the line, in world units.
    std::vector<float> along(world.size(), 0.0f);
    for (size_t i = 1; i < world.size(); ++i) along[i] = along[i - 1] + Distance(world[i - 1], world[i]);
    const float total = along.back();
    if (total <= 0) return;

    // Points that land on the same pixel would give a segment with no direction: keep the first of them.
    std::vector<Node> nodes;
    nodes.reserve(world.size());
    for (size_t i = 0; i < world.size(); ++i) {
        const Vec2 p = canvas.ToScreen(world[i]);
        const float t = along[i] / total;
        const float halfWidth = std::max(0.5f, canvas.ToPixels(WidthAt(t)) * 0.5f);
        if (!nodes.empty() && Distance(nodes.back().p, p) < 0.01f) {
            // The closing point of a loop keeps the end colour, so the gradient reaches it.
            if (i + 1 == world.size()) nodes.back() = {nodes.back().p, halfWidth, canvas.DrawnBytes(ColorAt(t))};
            continue;
        }
        nodes.push_back({p, halfWidth, canvas.DrawnBytes(ColorAt(t))});
    }
    if (closed && nodes.size() < 4) {
        // Two distinct points cannot enclose anything: draw them as an open line.
        closed = false;
        if (nodes.size() == 3) nodes.pop_back();
    }
    if (nodes.size() < 2) return;

    const size_t segments = nodes.size() - 1;
    std::vector<Vec2> direction(segments);
    std::vector<float> segmentLength(segments);
    for (size_t i = 0; i < segments; ++i) {
        const Vec2 d = nodes[i + 1].p - nodes[i].p;
        segmentLength[i] = d.Length();
        direction[i] = d / segmentLength[i];
    }

    Mesh mesh;
    // The edges at node i; for a loop the first and last node are the same joint.
    auto edgesAt = [&](size_t i) {
        const Node& n = nodes[i];
        const bool isEnd = !closed && (i == 0 || i == segments);
        const size_t inSeg = i == 0 ? segments - 1 : i - 1;
        const size_t outSeg = i == segments ? 0 : i;
        if (isEnd) {
            const Vec2 side = LeftNormal(direction[i == 0 ? 0 : segments - 1]) * n.halfWidth;
            return JointEdges{n.p + side, n.p - side, n.p + side, n.p - side};
        }
        const Vec2 n0 = LeftNormal(direction[inSeg]), n1 = LeftNormal(direction[outSeg]);
        const Vec2 miter = (n0 + n1).Normalized();
        const float cosHalf = Dot(miter, n1);
        const float reach = cosHalf > 1e-4f ? n.halfWidth / cosHalf : 1e9f;
        // A mitre is clean while it is short and its inner corner stays on both neighbouring segments.
        if (reach <= miterLimit * n.halfWidth && reach <= std::min(segmentLength[inSeg], segmentLength[outSeg])) {
            const Vec2 offset = miter * reach;
            return JointEdges{n.p + offset, n.p - offset, n.p + offset, n.p - offset};
        }
        // Too sharp: each segment ends square at the point and a disc rounds the corner.
        mesh.Disc(n.p, n.halfWidth, n.color);
        return JointEdges{n.p + n0 * n.halfWidth, n.p - n0 * n.halfWidth, n.p + n1 * n.halfWidth,
                          n.p - n1 * n.halfWidth};
    };

    std::vector<JointEdges> edges(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) edges[i] = (closed && i == segments) ? edges[0] : edgesAt(i);
    for (size_t i = 0; i < segments; ++i)
        mesh.Quad(edges[i].outLeft, edges[i].outRight, nodes[i].color, edges[i + 1].inLeft, edges[i + 1].inRight,
                  nodes[i + 1].color);
    if (roundCaps && !closed) {
        mesh.Disc(nodes.front().p, nodes.front().halfWidth, nodes.front().color);
        mesh.Disc(nodes.back().p, nodes.back().halfWidth, nodes.back().color);
    }
    mesh.Draw(canvas.sdl());
}

void LineRenderer::Rehearse(Canvas& canvas) {
    // A see-through strip with a disc over it, in the corner: laid down through a layer of its own.
    Mesh mesh;
    const SDL_Color white{255, 255, 255, 128};
    mesh.Quad({2, 2}, {2, 6}, white, {10, 2}, {10, 6}, white);
    mesh.Disc({6, 4}, 2, white);
    mesh.Draw(canvas.sdl());
}

void LineRenderer::Register() {
    Registry::Get()
        .Register<LineRenderer>(kTypeName)
        .Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("loop", &LineRenderer::loop)
        .Field("roundCaps", &LineRenderer::roundCaps)
        .Field("miterLimit", &LineRenderer::miterLimit)
        .Custom("enabled", [](LineRenderer& l, const nlohmann::json& j, FieldContext&, std::string& err) {
            if (!j.is_boolean()) return err = "expected true or false", false;
            l.SetEnabled(j.get<bool>());
            return true;
        });
}

}  // namespace engine
