/*
 * Draws world shapes, screen rectangles and text through an SDL renderer. A frame runs from Draw
 * to Begin, which clears the target and clips to the camera's viewport, then through the
 * renderers' Render calls and on to End. Shapes turn world points into pixels and end as triangles
 * in one scratch buffer; text comes from textures cached by string and size. Colours go through
 * the colour map and then the veils still to come, which stand in for blending a cover over the
 * whole view. Fonts and text textures stay with the canvas between frames.
 */
#include "engine/render.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace engine {

namespace {
std::string gFontPath = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
Canvas::ColorMap gColorMap = nullptr;

// Points around a circle, enough for a smooth edge at this pixel radius.
int SegmentsFor(float pixelRadius) { return std::clamp(static_cast<int>(pixelRadius * 0.6f), 12, 72); }
}  // namespace

// Takes effect for pixel sizes not opened yet: FontAt keeps the fonts it already has, so set the
// path before the first text.
void Canvas::SetFontPath(const std::string& path) { gFontPath = path; }
const std::string& Canvas::fontPath() { return gFontPath; }
void Canvas::SetColorMap(ColorMap map) { gColorMap = map; }
Color Canvas::Mapped(Color color) { return gColorMap ? gColorMap(color) : color; }

Color Canvas::Drawn(Color color) const {
    color = Mapped(color);
    // Over the whole view, a veil of colour v and alpha a turns every pixel p into p + (v − p)·a; blending is
    // linear, so mixing each colour drawn (and the background) likewise gives the same pixels.
    for (const Color& v : veils_) {
        const float a = Clamp01(v.a);
        // The alpha is left alone, since a veil changes what a shape looks like, not how much it
        // covers. Red 1 under a black veil of alpha 0.25 becomes 0.75.
        color = {Lerp(color.r, v.r, a), Lerp(color.g, v.g, a), Lerp(color.b, v.b, a), color.a};
    }
    return color;
}

SDL_Color Canvas::DrawnBytes(Color color) const {
    const Color c = Drawn(color);
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Expects the renderers back to front. The first loop gathers the veils, before Begin so that the
// background is mixed with them too; the second drops each veil as it passes, and both skip veils
// without alpha so the front entry is the one just reached. With shape A, veil V, shape B, veil W
// and shape C, A is drawn under V and W, B under W alone, and C plain.
void Canvas::Draw(Camera* camera, const std::vector<Renderer*>& renderers) {
    veils_.clear();
    Color veil;
    for (const Renderer* r : renderers)
        if (r->CoversView(veil) && veil.a > 0) veils_.push_back(Mapped(veil));
    Begin(camera);
    for (Renderer* r : renderers) {
        if (!r->CoversView(veil)) {
            r->Render(*this);
        } else if (veil.a > 0) {
            veils_.erase(veils_.begin());  // what follows is drawn over it
        }
    }
    End();
}

Canvas::Canvas(SDL_Renderer* renderer, int width, int height) : renderer_(renderer), width_(width), height_(height) {
    if (!TTF_WasInit()) TTF_Init();
    // Untextured geometry takes its blending from the renderer's draw mode; without this,
    // translucent shapes would come out opaque.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The SDL renderer is borrowed: it is not destroyed here and must still exist, as the cached
// textures belong to it.
Canvas::~Canvas() {
    Gui::ForgetRenderer(*this);
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

void Canvas::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

Rect Canvas::viewport() const {
    if (!camera_) return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    return camera_->pixelRect();
}

// The clear paints the whole target black, the clip then limits drawing to the viewport, and the
// background fills just that part. The frame number moves on first, as the age of cached texts is
// counted from it.
void Canvas::Begin(Camera* camera) {
    camera_ = camera;
    ++frame_;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The bars outside the viewport stay black.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Rect v = viewport();
    SDL_Rect clip{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
                  static_cast<int>(std::lround(v.width)), static_cast<int>(std::lround(v.height))};
    SDL_RenderSetClipRect(renderer_, &clip);
    const Color bg = camera ? camera->backgroundColor : Color{0.08f, 0.09f, 0.13f, 1};
    const SDL_Color c = DrawnBytes(bg);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer_, &clip);
}

void Canvas::End() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    veils_.clear();
    // Forget texts not drawn for a while.
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last drawn in frame 100 is kept through frame 400 and freed at the end of frame
        // 401.
        if (frame_ - it->second.lastUsed > 300) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

Vec2 Canvas::ToScreen(Vec2 w) const {
    if (!camera_) return w;
    return camera_->WorldToScreenPoint(Vec3(w));
}

float Canvas::ToPixels(float worldLength) const {
    return camera_ ? worldLength * camera_->PixelsPerUnit() : worldLength;
}

// Sends a translucent fill, a text and the caller's scene through the renderer ahead of real
// frames, so that work done on first use, such as opening the font, happens now. The target is
// wiped before the present, which therefore shows black.
void Canvas::Rehearse(float pixelHeight, const std::function<void()>& scene) {
    const long long frame = frame_;
    Begin(nullptr);
    FillRectScreen({0, 0, 8, 8}, Color{1, 1, 1, 0.5f});
    DrawTextScreen("Aa", {4, 4}, pixelHeight, Color{1, 1, 1, 1});
    End();
    if (scene) scene();
    // Reading a pixel back waits until every draw so far is done (SDL_RenderFlush only hands them to the driver).
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    frame_ = frame;  // not frames: a text's age counts from the first real one
}

// Cuts the outline into a fan of triangles from its first point: four points give (0, 1, 2) and
// (0, 2, 3), six vertices. That suits convex outlines such as boxes, discs and line quads.
void Canvas::FillScreenPolygon(const std::vector<Vec2>& px, Color color) {
    if (px.size() < 3 || color.a <= 0) return;
    const SDL_Color c = DrawnBytes(color);
    scratch_.clear();
    for (size_t i = 1; i + 1 < px.size(); ++i)
        for (const Vec2& p : {px[0], px[i], px[i + 1]}) scratch_.push_back({{p.x, p.y}, c, {0, 0}});
    SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()), nullptr, 0);
}

void Canvas::FillPolygon(const std::vector<Vec2>& points, Color color) {
    std::vector<Vec2> px;
    px.reserve(points.size());
    for (auto& p : points) px.push_back(ToScreen(p));
    FillScreenPolygon(px, color);
}

void Canvas::FillCircle(Vec2 center, float radius, Color color) {
    if (radius <= 0 || color.a <= 0) return;
    const Vec2 c = ToScreen(center);
    const float r = ToPixels(radius);
    // A 10 px radius gets the minimum of 12 points, 50 px gets 30 and 200 px the maximum of 72.
    const int n = SegmentsFor(r);
    std::vector<Vec2> px;
    px.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        px.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    FillScreenPolygon(px, color);
}

// `radius` is the outer edge and the band grows inwards from it. A width at or beyond the radius
// brings the inner edge to 0 and fills the whole disc.
void Canvas::FillRing(Vec2 center, float radius, float width, Color color) {
    if (radius <= 0 || width <= 0 || color.a <= 0) return;
    const Vec2 c = ToScreen(center);
    const float r = ToPixels(radius), inner = std::max(0.0f, ToPixels(radius - width));
    const int n = SegmentsFor(r);
    const SDL_Color sc = DrawnBytes(color);
    scratch_.clear();
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
        const Vec2 o0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
            o1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
        const Vec2 i0{c.x + inner * std::cos(a0), c.y + inner * std::sin(a0)};
        const Vec2 i1{c.x + inner * std::cos(a1), c.y + inner * std::sin(a1)};
        for (const Vec2& p : {o0, o1, i1, o0, i1, i0}) scratch_.push_back({{p.x, p.y}, sc, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()), nullptr, 0);
}

void Canvas::Line(Vec2 a, Vec2 b, float width, Color color) {
    const Vec2 pa = ToScreen(a), pb = ToScreen(b);
    // Half the thickness, from a full thickness of at least one pixel so thin lines do not vanish
    // when zoomed out. For 4 px from (0, 0) to (10, 0), w is 2 and the corners lie at y = 2 and y
    // = -2.
    const float w = std::max(1.0f, ToPixels(width)) * 0.5f;
    const Vec2 d = (pb - pa).Normalized();
    const Vec2 n{-d.y * w, d.x * w};
    FillScreenPolygon({pa + n, pb + n, pb - n, pa - n}, color);
}

// An open line of n points has n - 1 segments and gets discs at its inner points alone, so its
// ends stay square. A closed one has n segments, the last running back to point 0, and a disc at
// each point.
void Canvas::StrokePolyline(const std::vector<Vec2>& points, float width, Color color, bool closed) {
    if (points.size() < 2 || width <= 0 || color.a <= 0) return;
    const size_t count = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < count; ++i) Line(points[i], points[(i + 1) % points.size()], width, color);
    // Round joints so thick corners do not show notches.
    if (ToPixels(width) >= 3)
        for (size_t i = closed ? 0 : 1; i < (closed ? points.size() : points.size() - 1); ++i)
            FillCircle(points[i], width * 0.5f, color);
}

void Canvas::FillRectScreen(Rect r, Color color) {
    FillScreenPolygon({{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}},
                      color);
}

void Canvas::FrameRectScreen(Rect r, Color fill, Color outline) {
    FillRectScreen(r, fill);
    const float t = 2;
    FillRectScreen({r.x, r.y, r.width, t}, outline);
    FillRectScreen({r.x, r.y + r.height - t, r.width, t}, outline);
    FillRectScreen({r.x, r.y, t, r.height}, outline);
    FillRectScreen({r.x + r.width - t, r.y, t, r.height}, outline);
}

_TTF_Font* Canvas::FontAt(int pixelSize) {
    // Text 600 px high uses the 400 px font, and DrawTextPixels stretches it to the height asked
    // for.
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(gFontPath.c_str(), pixelSize);
    if (!font) {
        static bool warned = false;
        if (!warned) Log::Write(std::string("Font ") + gFontPath + " could not be opened: " + TTF_GetError());
        warned = true;
    }
    // A failed open is stored too, as null, so later calls at that size return at once instead of
    // trying the file again.
    fonts_[pixelSize] = font;
    return font;
}

// The returned pointer belongs to the cache and holds until End drops the text. Null means an
// empty text, no font or an SDL failure.
Canvas::CachedText* Canvas::TextTexture(const std::string& utf8, int pixelSize) {
    auto key = std::make_pair(utf8, pixelSize);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = FontAt(pixelSize);
    if (!font || utf8.empty()) return nullptr;
    // Rendered in white because the colour mod multiplies: one texture then serves the text in
    // whatever colour it is drawn.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    CachedText t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    t.w = surface->w;
    t.h = surface->h;
    t.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    // Texts are drawn a little smaller than their glyphs were rendered: a linear filter keeps thin strokes.
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    return &(texts_[key] = t);
}

void Canvas::DrawTextPixels(const std::string& utf8, Vec2 pixel, float pixelHeight, Color color, Vec2 anchor) {
    if (utf8.empty() || color.a <= 0 || pixelHeight < 2) return;
    // Multi-line texts stack their lines downwards.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = utf8.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(utf8.substr(start, nl - start));
    lines.push_back(utf8.substr(start));
    const float lineStep = pixelHeight * 1.25f;
    const float total = lineStep * static_cast<float>(lines.size() - 1) + pixelHeight;
    float top = pixel.y - (1 - anchor.y) * total;
    const SDL_Color c = DrawnBytes(color);
    for (auto& line : lines) {
        if (line.find("\xE2\x92") != std::string::npos || line.find("\xE2\x93") != std::string::npos) {
            // Hands on `color`, not `c`: the drawing below runs DrawnBytes itself, and the map and
            // veils must not be applied twice.
            DrawLineWithButtonGlyphs(line, {pixel.x, top}, pixelHeight, color, anchor.x);
        } else if (!line.empty()) {
            CachedText* t = TextTexture(line, static_cast<int>(std::lround(pixelHeight)));
            if (t) {
                // The font's line height can exceed its nominal size. With a height of 50 at size
                // 40, the scale of 0.8 brings the drawn line back to 40 px; the floor of 1 avoids
                // dividing by zero.
                const float scale =
                    pixelHeight /
                    static_cast<float>(std::max(1, TTF_FontHeight(FontAt(static_cast<int>(std::lround(pixelHeight))))));
                const float w = static_cast<float>(t->w) * scale, h = static_cast<float>(t->h) * scale;
                SDL_FRect dst{pixel.x - anchor.x * w, top, w, h};
                SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(t->texture, c.a);
                SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
            }
        }
        top += lineStep;
    }
}

namespace {
// A controller button in a text: "Ⓐ" (U+24B6) to "Ⓩ", drawn as a disc with its letter, since the game's font has
// no such characters. Each is three bytes in UTF-8, E2 92 B6 to E2 93 8F.
struct TextPiece {
    std::string text;
    char button = 0;  // 'A'…'Z' for a button glyph
};
// "Press Ⓐ now" gives "Press ", the button A, and " now". The list starts with a text piece and
// gains a fresh one behind each button, so plain bytes have a text piece to go to; neighbouring
// buttons leave an empty text between them, which draws nothing.
std::vector<TextPiece> SplitButtonGlyphs(const std::string& line) {
    std::vector<TextPiece> pieces(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const auto b1 = static_cast<unsigned char>(line[i]);
        if (b1 == 0xE2 && i + 2 < line.size()) {
            // The low six bits of the second and third byte give the code point less 0x2000, the
            // share of the lead byte E2. For E2 92 B6 that is 0x12 << 6 | 0x36 = 0x4B6, which is
            // 'A'.
            const unsigned code = (static_cast<unsigned char>(line[i + 1]) & 0x3Fu) << 6 |
                                  (static_cast<unsigned char>(line[i + 2]) & 0x3Fu);
            if (code >= 0x24B6 - 0x2000 && code <= 0x24CF - 0x2000) {
                pieces.push_back({"", static_cast<char>('A' + (code - (0x24B6 - 0x2000)))});
                pieces.emplace_back();
                i += 2;
                continue;
            }
        }
        pieces.back().text += line[i];
    }
    return pieces;
}
}  // namespace

// Works in two passes, since the starting x depends on the full width: the first adds up the
// pieces, the second draws them from left to right. At 40 px a button advances 42 px and its disc
// has a radius of 17.6 px.
void Canvas::DrawLineWithButtonGlyphs(const std::string& line, Vec2 topAt, float pixelHeight, Color color,
                                      float anchorX) {
    const std::vector<TextPiece> pieces = SplitButtonGlyphs(line);
    const float glyph = pixelHeight * 1.05f;
    float total = 0;
    for (const TextPiece& piece : pieces) total += piece.button ? glyph : MeasureTextScreen(piece.text, pixelHeight).x;
    float x = topAt.x - anchorX * total;
    for (const TextPiece& piece : pieces) {
        if (!piece.button) {
            DrawTextPixels(piece.text, {x, topAt.y}, pixelHeight, color, {0, 1});
            x += MeasureTextScreen(piece.text, pixelHeight).x;
            continue;
        }
        const Vec2 centre{x + glyph * 0.5f, topAt.y + pixelHeight * 0.52f};
        std::vector<Vec2> disc;
        for (int i = 0; i < 24; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 24;
            disc.push_back(centre + Vec2{std::cos(a), std::sin(a)} * (pixelHeight * 0.44f));
        }
        FillScreenPolygon(disc, color);
        const Color ink{0.08f, 0.09f, 0.13f, color.a};
        DrawTextPixels(std::string(1, piece.button), centre, pixelHeight * 0.68f, ink, {0.5f, 0.5f});
        x += glyph;
    }
}

void Canvas::DrawFocusFrame(Rect r, float m) {
    const Color accent{0.9f, 0.62f, 0.0f, 1.0f};  // the game's orange
    // With m = 4 and r from x = 100 to 300, the frame spans 92 to 308; its left bar covers 92 to
    // 96 and leaves a gap of 4 px before r.
    const Rect f{r.x - 2 * m, r.y - 2 * m, r.width + 4 * m, r.height + 4 * m};
    FillRectScreen({f.x, f.y, f.width, m}, accent);
    FillRectScreen({f.x, f.y + f.height - m, f.width, m}, accent);
    FillRectScreen({f.x, f.y, m, f.height}, accent);
    FillRectScreen({f.x + f.width - m, f.y, m, f.height}, accent);
}

void Canvas::DrawText(const std::string& utf8, Vec2 position, float height, Color color, Vec2 anchor) {
    DrawTextPixels(utf8, ToScreen(position), ToPixels(height), color, anchor);
}

void Canvas::DrawTextScreen(const std::string& utf8, Vec2 pixel, float pixelHeight, Color color, Vec2 anchor) {
    DrawTextPixels(utf8, pixel, pixelHeight, color, anchor);
}

Vec2 Canvas::MeasureTextScreen(const std::string& utf8, float pixelHeight) {
    TTF_Font* font = FontAt(static_cast<int>(std::lround(pixelHeight)));
    int w = 0, h = 0;
    if (font && !utf8.empty()) TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// ---- ShapeRenderer ----

std::vector<Vec2> ShapeRenderer::WorldOutline() const {
    std::vector<Vec2> local;
    switch (shape) {
        case Shape::Box: {
            const Vec2 h = size * 0.5f;
            local = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            break;
        }
        case Shape::RoundedBox: {
            const Vec2 h = size * 0.5f;
            // Limits the corner radius to half the shorter side so that the arcs do not cross: a 4
            // by 2 box with radius 3 gets 1, and its short ends become half circles.
            const float r = std::min({radius, h.x, h.y});
            const Vec2 centers[4] = {
                {h.x - r, -h.y + r}, {h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}};
            // Corner k sweeps from -90 + 90k degrees in six steps of 15, and `centers` is listed
            // in that same order; another order would make the outline cross itself.
            for (int corner = 0; corner < 4; ++corner)
                for (int i = 0; i <= 6; ++i) {
                    const float a =
                        (-90.0f + 90.0f * static_cast<float>(corner) + 15.0f * static_cast<float>(i)) * kDegToRad;
                    local.push_back(centers[corner] + Vec2{r * std::cos(a), r * std::sin(a)});
                }
            break;
        }
        case Shape::Circle:
        case Shape::Ring: {
            const int n = 48;
            for (int i = 0; i < n; ++i) {
                const float a = 2 * kPi * static_cast<float>(i) / n;
                local.push_back({radius * std::cos(a), radius * std::sin(a)});
            }
            break;
        }
        case Shape::Polygon:
            local = points;
            break;
        case Shape::Screen:
            break;
    }
    std::vector<Vec2> out;
    out.reserve(local.size());
    // The offset is added before the transform, so it turns and scales with the object.
    for (auto& p : local) out.push_back(gameObject().TransformPoint(Vec3(p + offset)).xy());
    return out;
}

bool ShapeRenderer::CoversView(Color& covering) const {
    if (shape != Shape::Screen) return false;
    covering = color;
    return true;
}

void ShapeRenderer::Render(Canvas& canvas) {
    const GameObject& o = gameObject();
    // Draw folds a Screen shape into the other colours and does not call Render for it; this fill
    // serves a direct call.
    if (shape == Shape::Screen) {
        canvas.FillRectScreen(canvas.viewport(), color);
        return;
    }
    if (shape == Shape::Circle || shape == Shape::Ring) {
        const Vec2 s = o.lossyScale();
        // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at scale
        // (2, -3) gives 1.5. The absolute value keeps a mirrored object from getting a negative
        // radius.
        const float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
        const Vec2 c = o.TransformPoint(Vec3(offset)).xy();
        if (shape == Shape::Circle) {
            canvas.FillCircle(c, r, color);
            if (outlineWidth > 0) canvas.FillRing(c, r, outlineWidth, outlineColor);
        } else {
            canvas.FillRing(c, r, ringWidth, color);
        }
        return;
    }
    const std::vector<Vec2> outline = WorldOutline();
    canvas.FillPolygon(outline, color);
    if (outlineWidth > 0) canvas.StrokePolyline(outline, outlineWidth, outlineColor, true);
}

namespace {
TextLocalizer gLocalizer = nullptr;
}  // namespace

void SetTextLocalizer(TextLocalizer localizer) { gLocalizer = localizer; }

std::string LocalizedText(const std::string& text) { return gLocalizer ? gLocalizer(text) : text; }

// Takes just the position and vertical scale from the object, so text stays upright when the
// object turns or is mirrored.
void TextRenderer::Render(Canvas& canvas) {
    const Vec2 s = gameObject().lossyScale();
    canvas.DrawText(Shown(), gameObject().position().xy(), height * std::fabs(s.y), color, anchor);
}

// Shapes and texts get `sortingOrder` from this entry through Base<Renderer>(), whichever of them
// registers first.
void Renderer::Register() {
    Registry::Get().Register<Renderer>(kTypeName).Field("sortingOrder", &Renderer::sortingOrder);
}

// The strings are the names that templates and scenes use, so changing one breaks the data that
// names it.
void ShapeRenderer::Register() {
    Registry::Get()
        .Register<ShapeRenderer>(kTypeName)
        .Copyable()
        .Base<Renderer>()
        .Enum("shape", &ShapeRenderer::shape,
              {{"Box", static_cast<int>(ShapeRenderer::Shape::Box)},
               {"Circle", static_cast<int>(ShapeRenderer::Shape::Circle)},
               {"Polygon", static_cast<int>(ShapeRenderer::Shape::Polygon)},
               {"Ring", static_cast<int>(ShapeRenderer::Shape::Ring)},
               {"RoundedBox", static_cast<int>(ShapeRenderer::Shape::RoundedBox)},
               {"Screen", static_cast<int>(ShapeRenderer::Shape::Screen)}})
        .Field("size", &ShapeRenderer::size)
        .Field("radius", &ShapeRenderer::radius)
        .Field("ringWidth", &ShapeRenderer::ringWidth)
        .Field("points", &ShapeRenderer::points)
        .Field("offset", &ShapeRenderer::offset)
        .Field("color", &ShapeRenderer::color)
        .Field("outlineColor", &ShapeRenderer::outlineColor)
        .Field("outlineWidth", &ShapeRenderer::outlineWidth);
}

// Not marked Copyable, so its instances are made and set field by field.
void TextRenderer::Register() {
    Registry::Get()
        .Register<TextRenderer>(kTypeName)
        .Base<Renderer>()
        .Field("text", &TextRenderer::text)
        .Field("height", &TextRenderer::height)
        .Field("color", &TextRenderer::color)
        .Field("anchor", &TextRenderer::anchor);
}

}  // namespace engine
