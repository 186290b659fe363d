/*
 * Draws a stage's opening title band and fades it by age. Awake takes the start from the unscaled
 * clock, so stopping game time does not hold the card on screen, and Render works out the age and
 * opacity afresh on each call.
 */
#include "play/stage_card.h"

#include <algorithm>

#include "engine/registry.h"
#include "engine/world.h"
#include "play/language.h"

namespace swapshot {

void StageCard::Register() {
    engine::Registry::Get().Register<StageCard>(kTypeName).Field("StageID", &StageCard::StageID);
}

void StageCard::Awake() { shownAt_ = world().time.unscaledTime; }

float StageCard::Opacity(double seconds) {
    if (seconds < kShowSeconds) return 1;
    // At 2.1 seconds this gives 1 - 0.1 / 0.4 = 0.75; from 2.4 seconds on the clamp holds it at 0
    // and Render returns early.
    return std::clamp(1.0f - static_cast<float>(seconds - kShowSeconds) / kFadeSeconds, 0.0f, 1.0f);
}

float StageCard::opacity() const { return Opacity(world().time.unscaledTime - shownAt_); }

void StageCard::Render(engine::Canvas& canvas) {
    const float a = opacity();
    if (a <= 0 || (StageID <= 0 && title.empty())) return;
    const engine::Rect v = canvas.viewport();
    const float h = v.height * 0.07f;
    const engine::Rect band{v.x, v.y + v.height * 0.12f, v.width, h * 2.3f};
    canvas.FillRectScreen(band, {0.04f, 0.05f, 0.08f, 0.6f * a});
    const bool own = StageID <= 0;
    // StageID packs set and number as tens and units: 12 reads as 1-2.
    canvas.DrawTextScreen(
        own ? title : Tr("stage") + " " + std::to_string(StageID / 10) + "-" + std::to_string(StageID % 10),
        {v.x + v.width * 0.5f, band.y + h * 0.8f}, h, {0.92f, 0.94f, 1.0f, a});
    canvas.DrawTextScreen(own ? subtitle : Tr("set") + " " + std::to_string(StageID / 10),
                          {v.x + v.width * 0.5f, band.y + h * 1.75f}, h * 0.5f, {0.34f, 0.71f, 0.91f, a});
}

}  // namespace swapshot
