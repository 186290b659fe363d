#include "engine/line_renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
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
        vertices_.push_back({{a.x, a.y}, ca, {0, 0}});
        vertices_.push_back({{b.x, b.y}, cb, {0, 0}});
        vertices_.push_back({{c.x, c.y}, cc, {0, 0}});
    }
    // A quad from the pair (leftA, rightA) at one node to (leftB, rightB) at the next.
    void Quad(Vec2 leftA, Vec2 rightA, SDL_Color ca, Vec2 leftB, Vec2 rightB, SDL_Color cb) {
        Triangle(leftA, ca, rightA, ca, rightB, cb);
        Triangle(leftA, ca, rightB, cb, leftB, cb);
    }
    // A pie slice around `center` from the direction `from` turning by `angle` radians.
    void Fan(Vec2 center, float radius, Vec2 from, float angle, SDL_Color color) {
        const int steps =
            std::clamp(static_cast<int>(std::ceil(std::fabs(angle) * std::max(2.0f, radius) * 0.35f)), 2, 32);
        const float start = std::atan2(from.y, from.x);
        Vec2 previous = center + from * radius;
        for (int i = 1; i <= steps; ++i) {
            const float a = start + angle * static_cast<float>(i) / static_cast<float>(steps);
            const Vec2 next = center + Vec2{std::cos(a), std::sin(a)} * radius;
            Triangle(center, color, previous, color, next, color);
            previous = next;
        }
    }
    void Draw(SDL_Renderer* renderer) const {
        if (vertices_.empty()) return;
        SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    }

private:
    std::vector<SDL_Vertex> vertices_;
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
            if (i + 1 == world.size()) nodes.back() = {nodes.back().p, halfWidth, ToSdl(ColorAt(t))};
            continue;
        }
        nodes.push_back({p, halfWidth, ToSdl(ColorAt(t))});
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
        // Too sharp: each segment ends square at the point and a round wedge fills the outer corner.
        const float turn =
            std::atan2(Cross(direction[inSeg], direction[outSeg]), Dot(direction[inSeg], direction[outSeg]));
        const float outerSign = turn > 0 ? -1.0f : 1.0f;
        mesh.Fan(n.p, n.halfWidth, n0 * outerSign, turn, n.color);
        return JointEdges{n.p + n0 * n.halfWidth, n.p - n0 * n.halfWidth, n.p + n1 * n.halfWidth,
                          n.p - n1 * n.halfWidth};
    };

    std::vector<JointEdges> edges(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) edges[i] = (closed && i == segments) ? edges[0] : edgesAt(i);
    for (size_t i = 0; i < segments; ++i)
        mesh.Quad(edges[i].outLeft, edges[i].outRight, nodes[i].color, edges[i + 1].inLeft, edges[i + 1].inRight,
                  nodes[i + 1].color);
    if (roundCaps && !closed) {
        const Node& first = nodes.front();
        const Node& last = nodes.back();
        mesh.Fan(first.p, first.halfWidth, LeftNormal(direction.front()), kPi, first.color);
        mesh.Fan(last.p, last.halfWidth, -LeftNormal(direction.back()), kPi, last.color);
    }
    mesh.Draw(canvas.sdl());
}

}  // namespace engine
