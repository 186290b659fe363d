/*
 * Places a screen button, follows the pointer over it and draws it. TakePointer turns the frame's
 * input into the hover and click state and claims the pointer for the UI; Render later reads the
 * hover state together with the focus set from outside.
 */
#include "engine/ui.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

Rect UIButton::PixelRect() const {
    Rect view{0, 0, static_cast<float>(world().screenWidth), static_cast<float>(world().screenHeight)};
    if (Camera* camera = world().mainCamera()) view = camera->pixelRect();
    // Fractions of the view become pixels: in a 1000 by 500 view at (100, 0), rect {0.1, 0.2, 0.3,
    // 0.4} gives {200, 100, 300, 200}.
    return {view.x + rect.x * view.width, view.y + rect.y * view.height, rect.width * view.width,
            rect.height * view.height};
}

void UIButton::TakePointer() {
    Input& input = world().input;
    const Rect r = PixelRect();
    const Vec2 p = input.pointer;
    hover_ = p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    // Cleared on each call, so a click lasts until the next one.
    clicked_ = false;
    // Kept across frames: a press dragged off and back still clicks, one begun elsewhere does not.
    if (input.pointerPressed && hover_) pressedHere_ = true;
    if (hover_ && (input.pointerPressed || input.pointerHeld || input.pointerReleased)) input.pointerOverUI = true;
    if (input.pointerReleased) {
        clicked_ = hover_ && pressedHere_;
        if (pressedHere_) input.pointerOverUI = true;  // a press that began here is ours wherever it ends
        pressedHere_ = false;
    }
}

void UIButton::Render(Canvas& canvas) {
    const Rect r = PixelRect();
    canvas.FrameRectScreen(r, hover_ || focused_ ? hoverColor : color, outlineColor);
    if (focused_) {
        // The keys' focus: an orange frame just outside the button.
        canvas.DrawFocusFrame(r, std::max(2.0f, r.height * 0.06f));
    }
    const Rect v = canvas.viewport();
    canvas.DrawTextScreen(LocalizedText(label), {r.x + r.width * 0.5f, r.y + r.height * 0.5f}, textSize * v.height,
                          textColor);
}

void UIButton::Register() {
    Registry::Get()
        .Register<UIButton>(kTypeName)
        .Base<Renderer>()
        .Field("rect", &UIButton::rect)
        .Field("label", &UIButton::label)
        .Field("textSize", &UIButton::textSize)
        .Field("color", &UIButton::color)
        .Field("hoverColor", &UIButton::hoverColor)
        .Field("textColor", &UIButton::textColor)
        .Field("outlineColor", &UIButton::outlineColor);
}

}  // namespace engine
