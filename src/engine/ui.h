#pragma once
// On-screen buttons: drawn over the world in screen space; a press on one is taken by it, so the play field
// under it never hears that pointer.
#include <string>

#include "engine/render.h"

namespace engine {

class UIButton : public Renderer {
public:
    /// Placement in the camera's viewport, 0..1 from the top-left corner: x, y, width, height.
    Rect rect{0.02f, 0.02f, 0.1f, 0.08f};
    std::string label;
    /// Text height as a fraction of the viewport height.
    float textSize = 0.045f;
    Color color{0.11f, 0.12f, 0.17f, 0.85f};
    Color hoverColor{0.2f, 0.22f, 0.3f, 0.95f};
    Color textColor{0.92f, 0.94f, 1.0f, 1.0f};
    Color outlineColor{0.34f, 0.71f, 0.91f, 0.9f};

    UIButton() { sortingOrder = 900; }
    /// As a component: registered as "UIButton", drawn in the render pass and clicked through the world's buttons.
    static constexpr const char* kTypeName = "UIButton";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    unsigned Roles() const override { return kRoleRenderer | kRoleButton; }
    /// Draws the button (hover colour under the pointer), its frame and its label in screen pixels.
    void Render(Canvas& canvas) override;

    /// Released over the button this frame.
    bool clicked() const { return clicked_; }
    /// The button's rectangle in screen pixels (top-left origin).
    Rect PixelRect() const;
    /// Called by the world before the frame's steps: takes the pointer when it is over the button.
    void TakePointer();
    /// Whether the keys' focus is on the button (drawn with a frame of the hover colour's outline).
    void SetFocused(bool focused) { focused_ = focused; }
    /// Clicked this frame by the keys (Enter on the focused button).
    void Click() { clicked_ = true; }

private:
    bool clicked_ = false;
    bool hover_ = false;
    bool pressedHere_ = false;
    bool focused_ = false;
};

}  // namespace engine
