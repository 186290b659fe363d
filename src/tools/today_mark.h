#pragma once
// The mark under the "Today" hole: the day, then while the stage is being made a turning ring and a line that
// says so; when it could not be made, a friendly line; once made, the best time, fewest shots and stars of its
// clears, its par and the streak of days.
#include "engine/render.h"

namespace swapshot {

class TodayMark : public engine::Renderer {
public:
    static constexpr const char* kTypeName = "TodayMark";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    TodayMark() { sortingOrder = 12; }  // above the rock on the hole
    void Render(engine::Canvas& canvas) override;
};

}  // namespace swapshot
