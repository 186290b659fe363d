#pragma once
// Drawing: a canvas over SDL_Renderer that knows the camera, the renderer components, shapes and text.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/object.h"

// SDL stays behind the engine: the app hands its renderer over; only engine drawing code looks inside.
struct SDL_Color;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct _TTF_Font;

namespace engine {

class Camera;
class Renderer;

/// Where things are drawn this frame: world-space helpers through the camera, screen-space helpers in pixels.
class Canvas {
public:
    Canvas(SDL_Renderer* renderer, int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// The one font used for every text (a CJK-capable TrueType file).
    static void SetFontPath(const std::string& path);
    /// The font file set by SetFontPath.
    static const std::string& fontPath();
    /// A map every colour goes through as it is drawn (a palette the player chose); nullptr draws colours as given.
    using ColorMap = Color (*)(Color);
    static void SetColorMap(ColorMap map);
    /// `color` as it is drawn under the current map.
    static Color Mapped(Color color);

    /// The target's new pixel size (after a window resize).
    void SetSize(int width, int height);
    /// Target width in pixels.
    int width() const { return width_; }
    /// Target height in pixels.
    int height() const { return height_; }
    /// Draws `renderers` in their order through `camera` (Begin, each one's Render, End). A renderer that covers
    /// the whole view with a colour (a fade, a tint) is not drawn as a layer of its own: its colour is mixed
    /// into everything drawn before it, the background included, which gives the same picture.
    void Draw(Camera* camera, const std::vector<Renderer*>& renderers);
    /// Clears the target, fills the camera's viewport with its background and clips drawing to it.
    void Begin(Camera* camera);
    /// Ends the camera's drawing: the clip is lifted.
    void End();
    /// `color` as it reaches the target: under the palette's map and any veils over it.
    Color Drawn(Color color) const;
    /// `Drawn(color)` in the target's bytes (engine drawing code only).
    SDL_Color DrawnBytes(Color color) const;
    /// The camera of the drawing in progress; null outside Begin/End.
    Camera* camera() const { return camera_; }
    /// The SDL renderer drawn onto (engine drawing code only).
    SDL_Renderer* sdl() const { return renderer_; }

    /// World point → target pixel through the current camera.
    Vec2 ToScreen(Vec2 world) const;
    /// World length → pixels at the current camera's zoom.
    float ToPixels(float worldLength) const;

    // World space.
    void FillPolygon(const std::vector<Vec2>& points, Color color);
    /// A filled circle.
    void FillCircle(Vec2 center, float radius, Color color);
    /// A ring between radius − width and radius.
    void FillRing(Vec2 center, float radius, float width, Color color);
    /// Line segments through the points, `width` world units wide; `closed` joins the last to the first.
    void StrokePolyline(const std::vector<Vec2>& points, float width, Color color, bool closed = false);
    /// One segment, `width` world units wide.
    void Line(Vec2 a, Vec2 b, float width, Color color);
    /// Text of `height` world units, `anchor` (0..1, y up) placed at `position`.
    void DrawText(const std::string& utf8, Vec2 position, float height, Color color, Vec2 anchor = {0.5f, 0.5f});

    // Screen space, pixels inside the camera viewport (top-left origin of the whole target).
    void FillRectScreen(Rect pixels, Color color);
    /// A filled screen rectangle with a 2-pixel outline inside its edge: the look of every on-screen control.
    void FrameRectScreen(Rect pixels, Color fill, Color outline);
    /// Text of `pixelHeight` pixels, `anchor` (0..1, y up) placed at a target pixel.
    void DrawTextScreen(const std::string& utf8, Vec2 pixel, float pixelHeight, Color color,
                        Vec2 anchor = {0.5f, 0.5f});
    /// Pixel size of a text at this pixel height.
    Vec2 MeasureTextScreen(const std::string& utf8, float pixelHeight);
    /// The viewport of the current camera in pixels (the whole target without one).
    Rect viewport() const;

    /// The keys' focus around a control's screen rectangle: an orange frame `width` pixels thick, a frame's width
    /// outside the control.
    void DrawFocusFrame(Rect control, float width);
    /// A filled polygon of target pixels.
    void FillScreenPolygon(const std::vector<Vec2>& pixels, Color color);

    /// Before the first frame: draws a shape, a text of `pixelHeight` pixels and what `scene` draws (the first
    /// scene) once, off screen, and waits for the renderer to finish them, so that what a GL driver makes on the
    /// first draw of each kind (its shaders), the fonts and the scene's texts are made now and not on the first
    /// frame. Then shows the cleared target once: the first picture shown costs more than the rest.
    void Rehearse(float pixelHeight, const std::function<void()>& scene = {});

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long long lastUsed = 0;
    };
    _TTF_Font* FontAt(int pixelSize);
    CachedText* TextTexture(const std::string& utf8, int pixelSize);
    void DrawTextPixels(const std::string& utf8, Vec2 pixel, float pixelHeight, Color color, Vec2 anchor);
    /// One line holding controller button glyphs ("Ⓐ"), its top at `topAt.y`, placed by `anchorX`.
    void DrawLineWithButtonGlyphs(const std::string& line, Vec2 topAt, float pixelHeight, Color color, float anchorX);

    SDL_Renderer* renderer_;
    int width_, height_;
    Camera* camera_ = nullptr;
    std::map<int, _TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, CachedText> texts_;
    long long frame_ = 0;
    std::vector<SDL_Vertex> scratch_;
    // Colours laid over the view by renderers still to come, the nearest first (alpha: how much covers).
    std::vector<Color> veils_;
};

/// Base of everything drawn. Lower sorting orders are drawn first; equal orders in hierarchy order.
class Renderer : public Component {
public:
    static constexpr const char* kTypeName = "Renderer";
    /// Registers the fields every renderer has (a base only: templates name the concrete renderers).
    static void Register();
    int sortingOrder = 0;
    /// As a component: an engine part drawn in the render pass.
    bool IsBehaviour() const override { return false; }
    unsigned Roles() const override { return kRoleRenderer; }
    /// Draws the component onto the canvas, in world space through the canvas's camera.
    virtual void Render(Canvas& canvas) = 0;
    /// Whether the component covers the whole view with one colour (set in `color`), as a fade does.
    virtual bool CoversView(Color& /*color*/) const { return false; }
};

/// A filled shape with an optional outline, in its object's space.
class ShapeRenderer : public Renderer {
public:
    enum class Shape { Box, Circle, Polygon, Ring, RoundedBox, Screen };  // Screen: the whole camera view
    Shape shape = Shape::Box;
    Vec2 size{1, 1};      // box sizes
    float radius = 0.5f;  // circle and ring radius; corner radius of a rounded box
    float ringWidth = 0.1f;
    std::vector<Vec2> points;  // polygon
    Vec2 offset;
    Color color{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;

    /// Registered as "ShapeRenderer".
    static constexpr const char* kTypeName = "ShapeRenderer";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Draws the shape filled, then its outline when it has one.
    void Render(Canvas& canvas) override;
    /// A Screen shape covers the view with its colour.
    bool CoversView(Color& color) const override;
    /// The outline of the shape in world space.
    std::vector<Vec2> WorldOutline() const;
};

/// How written texts (text labels, button labels) reach the screen: the game turns them into the player's
/// language. Unset, they show as written.
using TextLocalizer = std::string (*)(const std::string& text);
void SetTextLocalizer(TextLocalizer localizer);
/// `text` as the player reads it.
std::string LocalizedText(const std::string& text);

/// A text label in world space; its text is shown in the player's language (LocalizedText).
class TextRenderer : public Renderer {
public:
    std::string text;
    float height = 0.5f;  // world units
    Color color{1, 1, 1, 1};
    Vec2 anchor{0.5f, 0.5f};
    bool localized = true;  // false for a name the player wrote: shown as written in every language

    /// Registered as "TextRenderer".
    static constexpr const char* kTypeName = "TextRenderer";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// The text as drawn: in the player's language unless `localized` is off.
    std::string Shown() const { return localized ? LocalizedText(text) : text; }
    /// Draws the text at the object's position.
    void Render(Canvas& canvas) override;
};

}  // namespace engine
