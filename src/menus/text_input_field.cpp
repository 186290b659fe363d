#include "menus/text_input_field.h"

#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "play/language.h"

namespace swapshot {

void TextInputField::Register() {
    engine::Registry::Get()
        .Register<TextInputField>(kTypeName)
        .Field("sortingOrder", &TextInputField::sortingOrder)
        .Field("rect", &TextInputField::rect)
        .Field("text", &TextInputField::text)
        .Field("placeholder", &TextInputField::placeholder)
        .Field("characterLimit", &TextInputField::characterLimit)
        .Field("textSize", &TextInputField::textSize)
        .Field("color", &TextInputField::color)
        .Field("textColor", &TextInputField::textColor)
        .Field("placeholderColor", &TextInputField::placeholderColor)
        .Field("compositionColor", &TextInputField::compositionColor)
        .Field("outlineColor", &TextInputField::outlineColor);
}

namespace {
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

#ifdef __EMSCRIPTEN__
// A browser gives no keyboard to a phone for a picture on a canvas, so the page (web/shell.html) lays a real
// text box, unseen, over the field: tapping the field focuses it and the phone's keyboard opens. While that box
// has the focus, the field's text is the box's.
void ShowPageField(const engine::Rect& r, int limit, const std::string& text) {
    EM_ASM(
        {
            if (Module.swapshotField) Module.swapshotField.show($0, $1, $2, $3, $4, UTF8ToString($5));
        },
        r.x, r.y, r.width, r.height, limit, text.c_str());
}

void HidePageField() {
    EM_ASM({
        if (Module.swapshotField) Module.swapshotField.hide();
    });
}

// 0 when the page's box does not have the focus; else its text is put in `text`, and 2 says Enter was pressed.
int TakePageField(std::string& text) {
    char buffer[512];
    const int state = EM_ASM_INT(
        {
            const taken = Module.swapshotField ? Module.swapshotField.take() : null;
            if (!taken) return 0;
            stringToUTF8(taken.value, $0, $1);
            return taken.enter ? 2 : 1;
        },
        buffer, static_cast<int>(sizeof buffer));
    if (state) text = buffer;
    return state;
}
#endif
}  // namespace

void TextInputField::AppendTyped(std::string& text, const std::string& typed, int limit) {
    // Typed text arrives whole characters at a time; control characters never belong in a name.
    size_t i = 0;
    while (i < typed.size()) {
        size_t next = i + 1;
        while (next < typed.size() && IsContinuationByte(static_cast<unsigned char>(typed[next]))) ++next;
        const std::string character = typed.substr(i, next - i);
        const bool control = character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x20;
        if (!control && (limit <= 0 || CountCharacters(text) < limit)) text += character;
        i = next;
    }
}

int TextInputField::CountCharacters(const std::string& utf8) {
    int count = 0;
    for (unsigned char c : utf8)
        if (!IsContinuationByte(c)) ++count;
    return count;
}

std::string TextInputField::DropLastCharacter(const std::string& utf8) {
    size_t end = utf8.size();
    while (end > 0 && IsContinuationByte(static_cast<unsigned char>(utf8[end - 1]))) --end;
    return utf8.substr(0, end == 0 ? 0 : end - 1);
}

engine::Rect TextInputField::PixelRect() const {
    engine::Rect view{0, 0, static_cast<float>(world().screenWidth), static_cast<float>(world().screenHeight)};
    if (engine::Camera* camera = world().mainCamera()) view = camera->pixelRect();
    return {view.x + rect.x * view.width, view.y + rect.y * view.height, rect.width * view.width,
            rect.height * view.height};
}

void TextInputField::Update(float) {
    submitted_ = false;
    if (readOnly_) {
#ifdef __EMSCRIPTEN__
        HidePageField();
#endif
        return;
    }
#ifdef __EMSCRIPTEN__
    std::string boxText;
    if (const int state = TakePageField(boxText)) {
        text.clear();
        AppendTyped(text, boxText, characterLimit);
        submitted_ = state == 2;
        ShowPageField(PixelRect(), characterLimit, text);
        return;
    }
#endif
    const engine::Input& input = world().input;
    if (input.lastDevice == engine::Input::Device::Pad) {
        // A controller types on the keyboard drawn under the field (its A is then no Enter).
        std::string typed;
        switch (padKeyboard_.Step(input, typed)) {
            case PadKeyboard::Result::Typed:
                AppendTyped(text, typed, characterLimit);
                break;
            case PadKeyboard::Result::Delete:
                if (!text.empty()) text = DropLastCharacter(text);
                break;
            case PadKeyboard::Result::Accept:
                submitted_ = true;
                break;
            case PadKeyboard::Result::None:
                break;
        }
        return;
    }
    if (input.KeyPressed("backspace") && !text.empty()) text = DropLastCharacter(text);
    AppendTyped(text, input.text, characterLimit);
    if (input.KeyPressed("return") || input.KeyPressed("keypad enter")) submitted_ = true;
#ifdef __EMSCRIPTEN__
    ShowPageField(PixelRect(), characterLimit, text);
#endif
}

void TextInputField::OnDisable() {
#ifdef __EMSCRIPTEN__
    HidePageField();
#endif
}

void TextInputField::Render(engine::Canvas& canvas) {
    const engine::Rect r = PixelRect();
    canvas.FrameRectScreen(r, color, outlineColor);

    const float height = textSize * canvas.viewport().height;
    const std::string& composing = readOnly_ ? std::string() : world().input.composition;
    // Texts are drawn scaled so their line height is `height`; measure them the same way.
    auto width = [&](const std::string& s) {
        if (s.empty()) return 0.0f;
        const engine::Vec2 size = canvas.MeasureTextScreen(s, height);
        return size.y > 0 ? size.x * height / size.y : 0.0f;
    };
    const float textWidth = width(text);
    const float composingWidth = width(composing);
    // The text sits centred; what an input method is still composing follows it, underlined.
    float x = r.x + (r.width - textWidth - composingWidth) * 0.5f;
    const float midY = r.y + r.height * 0.5f;
    const bool placeholderShown = text.empty() && composing.empty() && !placeholder.empty();
    const std::string shownPlaceholder = placeholderShown ? Localize(placeholder) : std::string();
    if (placeholderShown)
        canvas.DrawTextScreen(shownPlaceholder, {r.x + r.width * 0.5f, midY}, height, placeholderColor);
    if (!text.empty()) canvas.DrawTextScreen(text, {x, midY}, height, textColor, {0, 0.5f});
    x += textWidth;
    if (!composing.empty()) {
        canvas.DrawTextScreen(composing, {x, midY}, height, compositionColor, {0, 0.5f});
        canvas.FillRectScreen({x, midY + height * 0.55f, composingWidth, 2}, compositionColor);
        x += composingWidth;
    }
    if (!readOnly_ && world().input.lastDevice == engine::Input::Device::Pad) padKeyboard_.Render(canvas, r, height);
    // A caret that blinks on real time, so it blinks even when the world is stopped.
    const bool caretOn = std::fmod(world().time.unscaledTime, 1.0) < 0.6;
    if (!readOnly_ && caretOn) {
        const float caret = CaretX(r.x, r.width, textWidth, composingWidth, width(shownPlaceholder));
        canvas.FillRectScreen({caret, midY - height * 0.5f, kCaretWidth, height}, textColor);
    }
}

float TextInputField::CaretX(float left, float width, float textWidth, float composingWidth, float placeholderWidth) {
    if (textWidth + composingWidth <= 0 && placeholderWidth > 0)
        return left + (width - placeholderWidth) * 0.5f - 2 - kCaretWidth;
    return left + (width - textWidth - composingWidth) * 0.5f + textWidth + composingWidth + 2;
}

}  // namespace swapshot
