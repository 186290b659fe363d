#pragma once
// The pause panel: Escape, P, the on-screen pause button or a focus loss open it over a dimmed world that
// does not step (no frames, no game clock, no sequences) until Resume. It offers Retry (the stage again,
// not a death), Stage select, Title, the music and effects volumes ("BGMVolume", "SEVolume", stored at
// once), the language, the palette (the base or high contrast) and full screen. R retries a stage directly.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Canvas;
class World;
}  // namespace engine

namespace swapshot {

class PausePanel {
public:
    enum class Control {
        Resume,
        Retry,
        Hint,
        StageSelect,
        Title,
        MusicDown,
        MusicUp,
        EffectsDown,
        EffectsUp,
        Language,
        Palette,
        HintOffers,
        FullScreen
    };

    /// Runs before the world's frame: reads keys and the pointer, takes the pointer when it is on the panel
    /// or the pause button. True when the world steps this frame.
    bool Step(engine::World& world);
    /// Draws the pause button, or the open panel over the world, and the saving notice.
    void Render(engine::Canvas& canvas, const engine::World& world) const;
    void Open(const engine::World& world);
    bool open() const { return open_; }
    /// A full-screen toggle asked for from the panel (the window loop takes it).
    bool TakeFullScreenRequest();

    /// The line the title and the open panel show while nothing the player does is kept (another copy of the
    /// game holds the data folder, or saving failed); "" while saving works or elsewhere.
    std::string SavingNotice(const engine::World& world) const;

    /// Screen rectangles (pixels) of the pause button and of the panel's controls in this world's view.
    static engine::Rect PauseButtonRect(const engine::World& world);
    static engine::Rect ControlRect(const engine::World& world, Control control);

private:
    void Activate(engine::World& world, Control control);
    void RenderControls(engine::Canvas& canvas, const engine::World& world) const;
    /// Tab, Shift+Tab and the arrow keys move the focus; Enter or Space works the focused control.
    void StepKeys(engine::World& world);
    static bool CanPause(const engine::World& world);
    static bool InStage(const engine::World& world);

    bool open_ = false;
    bool capturing_ = false;  // a press began on the pause button
    int pressedControl_ = -1;
    int focus_ = -1;  // the control the keys (Tab, arrows, Enter) work; -1: none shown until a key moves it
    bool fullScreenRequest_ = false;
};

}  // namespace swapshot
