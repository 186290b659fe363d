#pragma once
// The keyboard a game controller types with: a grid of letters, digits and kana under a text field, walked with
// the d-pad or the stick; A types the chosen key, B deletes the last character, Start (or the grid's OK) accepts.
#include <string>

#include "engine/input.h"
#include "engine/math.h"

namespace engine {
class Canvas;
}

namespace swapshot {

class PadKeyboard {
public:
    enum class Result { None, Typed, Delete, Accept };
    /// Reads this frame's controller input: a move of the choice, or what A, B or Start asked for (`typed`
    /// holds the character of Typed).
    Result Step(const engine::Input& input, std::string& typed);
    /// Draws the grid below `field` (screen pixels), the chosen key framed.
    void Render(engine::Canvas& canvas, const engine::Rect& field, float textHeight) const;

    static constexpr int kColumns = 20, kRows = 5;
    /// The key at a place of the grid: a character, "←" (delete), "OK" (accept) or "" (no key there).
    static std::string KeyAt(int row, int column);

private:
    int row_ = 0, column_ = 0;
    engine::Vec2 lastStick_;  // the stick moves the choice once each time it leaves the middle
};

}  // namespace swapshot
