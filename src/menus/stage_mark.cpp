#include "menus/stage_mark.h"

#include <cmath>
#include <cstdio>

#include "engine/registry.h"
#include "engine/world.h"
#include "play/language.h"
#include "play/stage_record.h"

namespace swapshot {

namespace {
const engine::Color kCleared{0.0f, 0.62f, 0.45f, 1.0f};  // bluish green
const engine::Color kNext{0.9f, 0.62f, 0.0f, 1.0f};      // orange
const engine::Color kLock{0.62f, 0.65f, 0.72f, 0.95f};
const engine::Color kText{0.86f, 0.9f, 1.0f, 0.95f};
}  // namespace

void StageMark::Register() {
    engine::Registry::Get().Register<StageMark>(kTypeName).Field("StageID", &StageMark::StageID);
}

StageMark::State StageMark::StateOf(int stageID, int progress) {
    if (stageID > progress) return State::Locked;
    return stageID == progress ? State::Next : State::Cleared;
}

std::string StageMark::RecordLine(int stageID) {
    std::string line = std::to_string(stageID / 10) + "-" + std::to_string(stageID % 10);
    if (auto best = StageRecord::BestTime(stageID)) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1fs", static_cast<double>(*best));
        line += "  " + std::string(seconds);
    }
    if (auto shots = StageRecord::FewestShots(stageID)) line += "  " + std::to_string(*shots) + " " + Tr("shots");
    return line;
}

void StageMark::Render(engine::Canvas& canvas) {
    const engine::Vec3 p = gameObject().position();
    const engine::Vec2 c{p.x, p.y};
    switch (state) {
        case State::Locked: {
            // A padlock where the hole will open: a body and a shackle.
            canvas.FillRing({c.x, c.y + 0.12f}, 0.24f, 0.08f, kLock);
            canvas.FillPolygon({{c.x - 0.32f, c.y - 0.38f},
                                {c.x + 0.32f, c.y - 0.38f},
                                {c.x + 0.32f, c.y + 0.08f},
                                {c.x - 0.32f, c.y + 0.08f}},
                               kLock);
            canvas.FillCircle({c.x, c.y - 0.16f}, 0.07f, {0.05f, 0.06f, 0.09f, 1});
            canvas.DrawText(std::to_string(StageID / 10) + "-" + std::to_string(StageID % 10), {c.x, c.y - 1.15f}, 0.4f,
                            {kLock.r, kLock.g, kLock.b, 0.6f});
            break;
        }
        case State::Next: {
            const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(world().time.unscaledTime) * 4.0f);
            canvas.FillRing(c, 0.82f + 0.08f * pulse, 0.09f, {kNext.r, kNext.g, kNext.b, 0.65f + 0.35f * pulse});
            break;
        }
        case State::Cleared: {
            canvas.FillRing(c, 0.78f, 0.07f, kCleared);
            // A check at the ring's upper right.
            const engine::Vec2 m{c.x + 0.62f, c.y + 0.62f};
            canvas.FillCircle(m, 0.26f, kCleared);
            canvas.Line({m.x - 0.13f, m.y}, {m.x - 0.03f, m.y - 0.11f}, 0.07f, {1, 1, 1, 1});
            canvas.Line({m.x - 0.03f, m.y - 0.11f}, {m.x + 0.15f, m.y + 0.12f}, 0.07f, {1, 1, 1, 1});
            canvas.DrawText(RecordLine(StageID), {c.x, c.y - 1.65f}, 0.3f, kText);
            break;
        }
    }
}

}  // namespace swapshot
