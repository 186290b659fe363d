#pragma once
// A one-line text input field drawn over the world: typed text (and the text an input method is still
// composing) goes into it while it is shown, backspace removes the last character, return submits.
#include <string>

#include "engine/render.h"
#include "menus/pad_keyboard.h"

namespace swapshot {

class TextInputField : public engine::Renderer {
public:
    /// Placement in the camera's viewport, 0..1 from the top-left corner: x, y, width, height.
    engine::Rect rect{0.3f, 0.5f, 0.4f, 0.1f};
    std::string text;
    /// Shown greyed while the field is empty.
    std::string placeholder;
    /// Most characters (code points) the field takes; 0 for no limit.
    int characterLimit = 12;
    /// Text height as a fraction of the viewport height.
    float textSize = 0.055f;
    engine::Color color{0.08f, 0.09f, 0.13f, 0.95f};
    engine::Color textColor{0.92f, 0.94f, 1.0f, 1.0f};
    engine::Color placeholderColor{0.6f, 0.64f, 0.72f, 0.7f};
    engine::Color compositionColor{0.94f, 0.89f, 0.26f, 1.0f};
    engine::Color outlineColor{0.34f, 0.71f, 0.91f, 0.9f};

    TextInputField() { sortingOrder = 900; }
    static constexpr const char* kTypeName = "TextInputField";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    bool NeedsFrameSteps() const override { return true; }
    /// Takes this frame's typed text, backspace and return (nothing while read-only). In a browser the page's
    /// own text box over the field, when it has the focus, gives the text instead (a phone's keyboard types there).
    void Update(float dt) override;
    /// Takes the page's text box away in a browser.
    void OnDisable() override;
    void Render(engine::Canvas& canvas) override;

    /// Return was pressed over a shown, writable field this frame.
    bool submitted() const { return submitted_; }
    /// No more typing: the text stays as it is.
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }
    /// The field's rectangle in screen pixels (top-left origin).
    engine::Rect PixelRect() const;

    /// Number of code points in a UTF-8 text.
    static int CountCharacters(const std::string& utf8);
    /// The text without its last code point.
    static std::string DropLastCharacter(const std::string& utf8);
    /// Adds `typed` to `text` character by character, leaving out control characters and what is past `limit`
    /// characters (0: no limit).
    static void AppendTyped(std::string& text, const std::string& typed, int limit);

    /// Where the caret's left edge stands in a field spanning `left` to `left + width` pixels, after the centred
    /// text and composition: after them, or left of the placeholder when only the placeholder shows.
    static float CaretX(float left, float width, float textWidth, float composingWidth, float placeholderWidth);
    static constexpr float kCaretWidth = 2;

private:
    PadKeyboard padKeyboard_;  // shown while a game controller is what the player used last
    bool submitted_ = false;
    bool readOnly_ = false;
};

}  // namespace swapshot
