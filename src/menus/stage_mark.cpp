/*
 * Draws the badge of one stage hole on the canvas, picked by `state`: padlock, pulsing ring, plain
 * record line, or ring with check, record and stars. Render only reads `state`; StateOf works out
 * a value from a progress number but stores nothing, so whoever owns the mark has to assign it.
 * Times, shots, par and stars are looked up in StageRecord on each draw. A non-empty recordName
 * selects the lookup by name, an empty one the lookup by StageID.
 */
#include "menus/stage_mark.h"

#include <cmath>

#include "engine/registry.h"
#include "engine/world.h"
#include "play/clear_record.h"
#include "play/language.h"
#include "play/stage_record.h"

namespace swapshot {

namespace {
const engine::Color kCleared{0.0f, 0.62f, 0.45f, 1.0f};  // bluish green
const engine::Color kNext{0.9f, 0.62f, 0.0f, 1.0f};      // orange
const engine::Color kLock{0.62f, 0.65f, 0.72f, 0.95f};
const engine::Color kMarkText{0.86f, 0.9f, 1.0f, 0.95f};
}  // namespace

void StageMark::Register() {
    engine::Registry::Get().Register<StageMark>(kTypeName).Field("StageID", &StageMark::StageID);
}

StageMark::State StageMark::StateOf(int stageID, int progress) {
    // With progress 23, stage 24 is Locked, 23 is Next and 22 is Cleared. Open never comes from
    // here.
    if (stageID > progress) return State::Locked;
    return stageID == progress ? State::Next : State::Cleared;
}

std::string StageMark::RecordLine(int stageID) {
    // The hole's own plate shows the stage number just above.
    return ClearRecord::Line(StageRecord::BestTime(stageID), StageRecord::FewestShots(stageID));
}

std::string StageMark::RecordLine(const std::string& name) {
    std::string line = ClearRecord::Line(StageRecord::BestTime(name), StageRecord::FewestShots(name));
    // The two-space separator is left out when the record line is empty, so the par can stand
    // alone.
    if (auto par = StageRecord::StoredPar(name))
        line += (line.empty() ? "" : "  ") + Tr("par") + " " + std::to_string(*par);
    return line;
}

void StageMark::Render(engine::Canvas& canvas) {
    const engine::Vec3 p = gameObject().position();
    const engine::Vec2 c{p.x, p.y};
    switch (state) {
        case State::Locked: {
            // A padlock badge at the upper right of the closed hole's block, above the rock that sits on it,
            // and the stage number under it (the hidden hole shows none).
            const engine::Vec2 m{c.x + 0.55f, c.y + 0.55f};
            canvas.FillCircle(m, 0.3f, {0.05f, 0.06f, 0.09f, 0.95f});
            canvas.FillRing({m.x, m.y + 0.06f}, 0.13f, 0.045f, kLock);
            // The body covers the ring's lower half in the same colour, leaving only the upper arc
            // as the shackle. It must be drawn after the ring and before the keyhole.
            canvas.FillPolygon({{m.x - 0.17f, m.y - 0.19f},
                                {m.x + 0.17f, m.y - 0.19f},
                                {m.x + 0.17f, m.y + 0.04f},
                                {m.x - 0.17f, m.y + 0.04f}},
                               kLock);
            canvas.FillCircle({m.x, m.y - 0.08f}, 0.04f, {0.05f, 0.06f, 0.09f, 1});
            // Tens are the set and units the stage: 23 reads "2-3".
            canvas.DrawText(std::to_string(StageID / 10) + "-" + std::to_string(StageID % 10), {c.x, c.y - 1.15f}, 0.4f,
                            {kLock.r, kLock.g, kLock.b, 0.6f});
            break;
        }
        case State::Next: {
            // Maps the sine to 0..1, so the radius swings from 0.82 to 0.90 and the alpha from
            // 0.65 to 1, about every 1.6 seconds of unscaled time.
            const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(world().time.unscaledTime) * 4.0f);
            canvas.FillRing(c, 0.82f + 0.08f * pulse, 0.09f, {kNext.r, kNext.g, kNext.b, 0.65f + 0.35f * pulse});
            break;
        }
        case State::Open:
            canvas.DrawText(RecordLine(recordName), {c.x, c.y - 1.65f}, 0.34f, kMarkText);
            break;
        case State::Cleared: {
            canvas.FillRing(c, 0.78f, 0.07f, kCleared);
            // A check at the ring's upper right.
            const engine::Vec2 m{c.x + 0.62f, c.y + 0.62f};
            canvas.FillCircle(m, 0.26f, kCleared);
            canvas.Line({m.x - 0.13f, m.y}, {m.x - 0.03f, m.y - 0.11f}, 0.07f, {1, 1, 1, 1});
            canvas.Line({m.x - 0.03f, m.y - 0.11f}, {m.x + 0.15f, m.y + 0.12f}, 0.07f, {1, 1, 1, 1});
            // Stars are looked up by name only, so a catalogue stage first has its name derived
            // from StageID.
            const std::string name = recordName.empty() ? StageRecord::RecordName(StageID) : recordName;
            canvas.DrawText(recordName.empty() ? RecordLine(StageID) : RecordLine(recordName), {c.x, c.y - 1.65f},
                            0.34f, kMarkText);
            if (auto stars = StageRecord::BestStars(name))
                ClearRecord::DrawStars(canvas, {c.x, c.y - 2.05f}, 0.36f, *stars);
            break;
        }
    }
}

}  // namespace swapshot
