#pragma once
// The card at a stage's start: its set and number (a stage outside the catalogue: its name and where it
// belongs), shown for two seconds, then fading. It is drawn under
// every stage object, so that while it shows it hides nothing the player has to read.
#include <string>

#include "engine/render.h"

namespace swapshot {

class StageCard : public engine::Renderer {
public:
    int StageID = 0;
    /// For a stage outside the catalogue (StageID 0): its name, and the smaller line under it.
    std::string title, subtitle;
    static constexpr float kShowSeconds = 2;
    static constexpr float kFadeSeconds = 0.4f;

    static constexpr const char* kTypeName = "StageCard";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    StageCard() { sortingOrder = -1; }  // stage objects draw from 0 up
    /// The card is timed from its creation: as a renderer it gets no start hook.
    void Awake() override;
    /// Draws the card's band and text at the opacity of its age.
    void Render(engine::Canvas& canvas) override;
    /// Opacity at this many seconds after the start (1 while shown, then fading to 0).
    static float Opacity(double seconds);
    /// Its opacity now.
    float opacity() const;

private:
    double shownAt_ = 0;
};

}  // namespace swapshot
