/*
 * Lets a controller pick characters from a fixed grid. KeyAt is the one source of what stands at
 * each place: Step uses it to pass over gaps and to read the chosen key, Render to draw the same
 * grid. Step returns what was asked for and leaves the edit of the text to its caller; between
 * frames only the chosen place and the last stick position are kept.
 */
#include "menus/pad_keyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render.h"
#include "play/language.h"

namespace swapshot {

namespace {
// Each row's keys as UTF-8 characters, one after another; the last row ends with delete and OK.
const char* const kRowsText[PadKeyboard::kRows] = {
    "ABCDEFGHIJKLMNOPQRST",
    "UVWXYZ0123456789-._ ",
    "あいうえおかきくけこさしすせそたちつてと",
    "なにぬねのはひふへほまみむめもやゆよらり",
    "るれろわをんー",
};

// The `n`th UTF-8 character of `text`, or "" past its end.
std::string NthCharacter(const std::string& text, int n) {
    // Steps over whole characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx, so
    // "あ" with its three bytes counts as one.
    size_t i = 0;
    for (int k = 0; i < text.size(); ++k) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        if (k == n) return text.substr(i, next - i);
        i = next;
    }
    return "";
}

constexpr float kStickPush = 0.6f;
}  // namespace

std::string PadKeyboard::KeyAt(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return "";
    // The last row's text fills columns 0 to 6 and delete and OK take 18 and 19, so columns 7 to
    // 17 hold no key.
    if (row == kRows - 1 && column == kColumns - 2) return "←";
    if (row == kRows - 1 && column == kColumns - 1) return "OK";
    return NthCharacter(kRowsText[row], column);
}

PadKeyboard::Result PadKeyboard::Step(const engine::Input& input, std::string& typed) {
    // A move: the d-pad, or the stick as it leaves the middle.
    int dx = (input.PadPressed("dpright") ? 1 : 0) - (input.PadPressed("dpleft") ? 1 : 0);
    int dy = (input.PadPressed("dpdown") ? 1 : 0) - (input.PadPressed("dpup") ? 1 : 0);
    const engine::Vec2 stick = input.padStick;
    // True only in the frame that crosses the threshold: 0.2 to 0.7 moves the choice, 0.7 to 0.9
    // does not, and the stick must come back to 0.6 or less before it can move again.
    auto pushed = [](float now, float before) {
        return std::fabs(now) > kStickPush && std::fabs(before) <= kStickPush;
    };
    if (pushed(stick.x, lastStick_.x)) dx = stick.x > 0 ? 1 : -1;
    if (pushed(stick.y, lastStick_.y)) dy = stick.y > 0 ? 1 : -1;  // SDL's stick: y down
    // Stored every frame, after both axes are compared; stored earlier, no push would ever be
    // seen.
    lastStick_ = stick;
    if (dx || dy) {
        // Keys that are not there (the short last row) are passed over.
        for (int tries = 0; tries < kColumns * kRows; ++tries) {
            // Adding the size before the remainder wraps a step back from 0: (0 - 1 + 20) % 20 is
            // 19. Going up from row 0, column 10 first meets the gap in row 4 and then stops at
            // row 3.
            column_ = (column_ + dx + kColumns) % kColumns;
            row_ = (row_ + dy + kRows) % kRows;
            if (!KeyAt(row_, column_).empty()) break;
        }
    }
    if (input.PadPressed("start")) return Result::Accept;
    if (input.PadPressed("b")) return Result::Delete;
    if (!input.PadPressed("a")) return Result::None;
    // Read after the move, so a direction and A in the same frame type the newly chosen key.
    const std::string key = KeyAt(row_, column_);
    if (key == "←") return Result::Delete;
    if (key == "OK") return Result::Accept;
    typed = key;
    return Result::Typed;
}

void PadKeyboard::Render(engine::Canvas& canvas, const engine::Rect& field, float textHeight) const {
    // Along the bottom of the view, under the field and the buttons beside it.
    const engine::Rect view = canvas.viewport();
    // A key is as tall as the text unless 20 of them would pass 92% of the view's width: at 1280
    // pixels the limit is 58.88 a key.
    const float cell = std::min(textHeight, view.width * 0.92f / kColumns);
    const float width = cell * kColumns;
    const engine::Rect all{field.x + (field.width - width) * 0.5f, view.y + view.height - cell * (kRows + 0.2f), width,
                           cell * kRows};
    canvas.FrameRectScreen({all.x - 4, all.y - 4, all.width + 8, all.height + 8}, {0.07f, 0.08f, 0.12f, 0.94f},
                           {0.34f, 0.71f, 0.91f, 0.9f});
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            std::string key = KeyAt(r, c);
            if (key.empty()) continue;
            const engine::Rect box{all.x + cell * c, all.y + cell * r, cell, cell};
            const bool chosen = r == row_ && c == column_;
            if (chosen) canvas.FrameRectScreen(box, {0.9f, 0.62f, 0.0f, 0.35f}, {0.9f, 0.62f, 0.0f, 1.0f});
            // "OK" is the key's fixed identity, which Step compares; only the drawn word is
            // translated, in smaller type to fit the cell.
            const bool word = key == "OK";
            if (word) key = Tr("confirm");
            if (key == " ") key = "␣";
            canvas.DrawTextScreen(
                key, {box.x + cell * 0.5f, box.y + cell * 0.5f}, cell * (word ? 0.45f : 0.75f),
                word ? engine::Color{0.94f, 0.89f, 0.26f, 1.0f} : engine::Color{0.92f, 0.94f, 1.0f, 1.0f});
        }
}

}  // namespace swapshot
