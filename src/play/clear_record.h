#pragma once
// The Clear screen's record of the attempt just cleared: its stars against the stage's par, then its shots,
// its time and the par. The stage select's marks draw a stage's best stars and records the same way.
#include <optional>
#include <string>

#include "engine/render.h"

namespace swapshot {

class ClearRecord : public engine::Renderer {
public:
    int stars = 0;  // 0: the stage has no par, no stars are drawn
    int shots = 0;
    float seconds = 0;
    int par = 0;
    bool hinted = false;  // a hint was used: said after the record

    static constexpr const char* kTypeName = "ClearRecord";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    ClearRecord() { sortingOrder = 10; }
    /// Draws the stars, then the time, the shots and the par.
    void Render(engine::Canvas& canvas) override;

    /// Three stars in a row centred at `centre`, each `size` world units across; the first `earned` filled.
    static void DrawStars(engine::Canvas& canvas, engine::Vec2 centre, float size, int earned);
    /// "12.3s  4 shots" in the player's language; either part left out when absent.
    static std::string Line(std::optional<float> seconds, std::optional<int> shots);
};

}  // namespace swapshot
