/*
 * Draws the result of a cleared attempt as a row of stars above one line of text. Render takes the
 * time and shots from Line, adds the par and the hint note, and places everything around the
 * object's position. DrawStars and Line are static and work from their arguments alone, so they
 * can be used without a ClearRecord.
 */
#include "play/clear_record.h"

#include <cmath>
#include <cstdio>

#include "engine/registry.h"
#include "play/language.h"

namespace swapshot {

namespace {
const engine::Color kStar{0.94f, 0.89f, 0.26f, 1.0f};  // the yellow of "CLEAR!"
const engine::Color kNoStar{0.3f, 0.33f, 0.4f, 0.9f};
const engine::Color kRecordText{0.86f, 0.9f, 1.0f, 0.95f};
}  // namespace

void ClearRecord::Register() { engine::Registry::Get().Register<ClearRecord>(kTypeName); }

void ClearRecord::DrawStars(engine::Canvas& canvas, engine::Vec2 centre, float size, int earned) {
    const float outer = size * 0.5f, inner = outer * 0.42f;
    for (int s = 0; s < 3; ++s) {
        // Centres lie 1.25 sizes apart, which leaves a gap of at least a quarter size between
        // stars: at size 1 they stand at -1.25, 0 and 1.25 from the middle.
        const engine::Vec2 c{centre.x + static_cast<float>(s - 1) * size * 1.25f, centre.y};
        // Ten triangles from the centre: the star's points alternate between the outer and the inner radius.
        std::vector<engine::Vec2> rim;
        for (int k = 0; k < 10; ++k) {
            // Starts at a quarter turn so that one point faces straight up, then moves on by a
            // tenth of a circle. Even k gives a point, odd k a notch.
            const float angle = 1.5707964f + static_cast<float>(k) * 0.62831855f;
            const float r = k % 2 == 0 ? outer : inner;
            rim.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
        }
        const engine::Color color = s < earned ? kStar : kNoStar;
        // The remainder closes the outline: the last triangle joins rim[9] back to rim[0].
        for (size_t k = 0; k < rim.size(); ++k) canvas.FillPolygon({c, rim[k], rim[(k + 1) % rim.size()]}, color);
    }
}

std::string ClearRecord::Line(std::optional<float> seconds, std::optional<int> shots) {
    std::string line;
    if (seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(*seconds));
        line = text + Tr("secondsUnit");
    }
    if (shots) {
        if (!line.empty()) line += "  ";
        line += std::to_string(*shots) + " " + Tr(*shots == 1 ? "shot" : "shots");
    }
    return line;
}

void ClearRecord::Render(engine::Canvas& canvas) {
    const engine::Vec3 p = gameObject().position();
    std::string line = Line(seconds, shots);
    // A par of 0 stands for none and adds nothing to the line.
    if (par > 0) line += "  (" + Tr("par") + " " + std::to_string(par) + ")";
    if (hinted) line += "  " + Tr("hintUsed");
    if (stars > 0) DrawStars(canvas, {p.x, p.y + 0.8f}, 1.0f, stars);
    canvas.DrawText(line, {p.x, p.y - 0.45f}, 0.6f, kRecordText);
}

}  // namespace swapshot
