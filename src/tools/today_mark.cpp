#include "tools/today_mark.h"

#include <cmath>

#include "engine/registry.h"
#include "engine/world.h"
#include "play/clear_record.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "tools/daily_stage.h"
#include "tools/today_hole.h"

namespace swapshot {

namespace {
const engine::Color kToday{0.34f, 0.71f, 0.91f, 1.0f};  // sky blue: the day's hole, apart from the sets' own
const engine::Color kTodayText{0.86f, 0.9f, 1.0f, 0.95f};
const engine::Color kTodaySoftText{0.86f, 0.9f, 1.0f, 0.6f};
}  // namespace

void TodayMark::Register() { engine::Registry::Get().Register<TodayMark>(kTypeName); }

void TodayMark::Render(engine::Canvas& canvas) {
    const engine::Vec3 p = gameObject().position();
    const engine::Vec2 c{p.x, p.y};
    const DailyStageMaker& maker = DailyStageMaker::Get();
    const float time = static_cast<float>(world().time.unscaledTime);
    // Above the hole the day of the stage it holds (past midnight still the day it was made for), and the streak
    // of days with a clear once there is one.
    std::string top = TodayHole::DateText(maker.stage().day ? maker.stage().day : Today());
    if (const int streak = TodayRecords::Streak(Today()); streak > 0) {
        std::string text = Tr("todayStreak");
        if (const size_t at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(streak));
        top += "  " + text;
    }
    canvas.DrawText(top, {c.x, c.y + 1.05f}, 0.32f, kTodaySoftText);
    switch (maker.state()) {
        case DailyStageMaker::State::Idle:
        case DailyStageMaker::State::Making: {
            // A short arc going round the hole while the stage is made.
            for (int i = 0; i < 6; ++i) {
                const float a = time * 3.0f + static_cast<float>(i) * 0.25f;
                canvas.FillCircle({c.x + 0.82f * std::cos(a), c.y + 0.82f * std::sin(a)}, 0.05f + 0.015f * i,
                                  {kToday.r, kToday.g, kToday.b, 0.3f + 0.12f * i});
            }
            canvas.DrawText(Tr("todayMaking"), {c.x, c.y - 1.65f}, 0.32f, kTodayText);
            break;
        }
        case DailyStageMaker::State::Failed:
            canvas.DrawText(Tr("todayFailed"), {c.x, c.y - 1.65f}, 0.32f, kTodayText);
            break;
        case DailyStageMaker::State::Ready: {
            const float pulse = 0.5f + 0.5f * std::sin(time * 3.0f);
            canvas.FillRing(c, 0.82f + 0.05f * pulse, 0.08f, {kToday.r, kToday.g, kToday.b, 0.7f + 0.3f * pulse});
            const std::string name = TodayRecords::kRecordName;
            const auto shots = StageRecord::FewestShots(name);
            std::string line = ClearRecord::Line(StageRecord::BestTime(name), shots);
            line += (line.empty() ? "" : "  ") + Tr("par") + " " + std::to_string(maker.stage().par);
            canvas.DrawText(line, {c.x, c.y - 1.65f}, 0.32f, kTodayText);
            if (auto stars = StageRecord::BestStars(name))
                ClearRecord::DrawStars(canvas, {c.x, c.y - 2.05f}, 0.34f, *stars);
            break;
        }
    }
}

}  // namespace swapshot
