/*
 * Puts a pause button in the corner and, once it is used, a panel of controls over the stopped
 * world. Step comes first in a frame: it reads keys and pointer, hides the presses the panel has
 * used, and returns whether the world may step. Keys and pointer both end in Activate, which
 * carries out a control. Step and the drawing code take their places from the same rectangle
 * functions, so what is seen is what can be pressed. Settings live in the preferences and are read
 * afresh at each drawing.
 */
#include "menus/pause_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/world.h"
#include "menus/stage_hole_manager.h"
#include "play/hint_request.h"
#include "play/language.h"
#include "play/palette.h"
#include "sound/bgm_player.h"
#include "stagecode/data_manager.h"
#include "stagecode/encode_stage.h"

namespace swapshot {

namespace {

using Control = PausePanel::Control;

// Rows of 0.115 of the view's height are 44 CSS px on a phone 390 px tall (a finger's width), so the controls
// stand in two columns under the heading.
constexpr float kRowHeight = 0.115f;  // of the view's height
constexpr float kRowGap = 0.012f;
constexpr float kColumnWidth = 0.3f;  // of the view's width, each of the two
constexpr float kColumnGap = 0.02f;
// Heading and Row share this count to centre the panel: 7 rows of 0.115 and 6 gaps of 0.012 take
// 0.877 of the view's height. A further row must still fit into what is left.
constexpr int kRows = 7;  // the heading and six rows a column

const engine::Color kDim{0.02f, 0.03f, 0.06f, 0.62f};
const engine::Color kPanel{0.07f, 0.08f, 0.12f, 0.94f};
const engine::Color kButton{0.11f, 0.12f, 0.17f, 0.95f};
const engine::Color kOutline{0.34f, 0.71f, 0.91f, 0.9f};  // sky blue
const engine::Color kText{0.92f, 0.94f, 1.0f, 1.0f};
// Marks a control that cannot act in this scene, and frames the volume rows.
const engine::Color kFaint{0.55f, 0.58f, 0.66f, 1.0f};
const engine::Color kAccent{0.9f, 0.62f, 0.0f, 1.0f};  // orange

// Layout follows the main camera's part of the screen, and the whole screen when there is no
// camera.
engine::Rect View(const engine::World& world) {
    if (engine::Camera* camera = world.mainCamera()) return camera->pixelRect();
    return {0, 0, static_cast<float>(world.screenWidth), static_cast<float>(world.screenHeight)};
}

bool Inside(const engine::Rect& r, engine::Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The panel's heading: its first row, across both columns.
engine::Rect Heading(const engine::Rect& view) {
    const float h = kRowHeight * view.height, gap = kRowGap * view.height;
    // In a 1280 by 720 view a row is 82.8 high and a gap 8.64, 631.44 in all, so the heading
    // starts at y 44.28; its width is 793.6 and its x 243.2.
    const float total = kRows * h + (kRows - 1) * gap;
    const float w = (2 * kColumnWidth + kColumnGap) * view.width;
    return {view.x + (view.width - w) * 0.5f, view.y + (view.height - total) * 0.5f, w, h};
}

// Row `row` (from 1, under the heading) of column `column` (0 left, 1 right).
engine::Rect Row(const engine::Rect& view, int column, int row) {
    const engine::Rect heading = Heading(view);
    const float gap = kRowGap * view.height;
    // Row 0 would be the heading itself. In the same 1280 by 720 view, column 1, row 1 starts at x
    // 243.2 + 409.6 = 652.8 and y 44.28 + 91.44 = 135.72.
    return {heading.x + static_cast<float>(column) * (kColumnWidth + kColumnGap) * view.width,
            heading.y + static_cast<float>(row) * (heading.height + gap), kColumnWidth * view.width, heading.height};
}

// Hides this frame's press and release from the world (the held state stays, so a release is still seen).
void StripPointer(engine::Input& input) { input.pointerPressed = input.pointerReleased = false; }

float StepVolume(const std::string& key, float delta) {
    const float now = engine::Prefs().GetFloat(key, 1.0f);
    // Snaps to tenths, so repeated steps gather no float error, and holds the range 0 to 1: 0.73
    // raised by 0.1 becomes 0.8, and 1.0 stays 1.0. A volume never stored counts as full.
    const float next = std::clamp(std::round((now + delta) * 10.0f) / 10.0f, 0.0f, 1.0f);
    engine::Prefs().SetFloat(key, next);
    return next;
}

std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

// Both the order in which the keys walk the controls and the list the pointer is tested against.
// focus_ is an index into this table, while pressedControl_ holds a Control's own number, so the
// two must not be mixed. Resume has to stay first, because opening from the keys sets the focus to
// index 0.
constexpr Control kControls[] = {Control::Resume,    Control::Retry,     Control::Hint,    Control::StageSelect,
                                 Control::Title,     Control::MusicDown, Control::MusicUp, Control::EffectsDown,
                                 Control::EffectsUp, Control::Language,  Control::Palette, Control::HintOffers,
                                 Control::FullScreen};

}  // namespace

engine::Rect PausePanel::PauseButtonRect(const engine::World& world) {
    const engine::Rect view = View(world);
    // For a view 720 high the two sizes are 48 and 54, so the button is 54 pixels square with a
    // margin of 14.4.
    const float size = std::max(48.0f * view.height / 720.0f, 0.075f * view.height);
    const float margin = 0.02f * view.height;
    return {view.x + view.width - margin - size, view.y + margin, size, size};
}

// Gives the place of a control for hit tests and drawing alike. Both halves of a volume control
// share one row, so a new control needs a row of its own here, an entry in kControls and a case in
// Activate.
engine::Rect PausePanel::ControlRect(const engine::World& world, Control control) {
    const engine::Rect view = View(world);
    auto half = [](engine::Rect r, bool right) {
        // The volume rows: a small "−" square at the left end, "+" at the right end.
        const float s = r.height;
        return right ? engine::Rect{r.x + r.width - s, r.y, s, s} : engine::Rect{r.x, r.y, s, s};
    };
    switch (control) {
        case Control::Resume:
            return Row(view, 0, 1);
        case Control::Retry:
            return Row(view, 0, 2);
        case Control::Hint:
            return Row(view, 0, 3);
        case Control::StageSelect:
            return Row(view, 0, 4);
        case Control::Title:
            return Row(view, 0, 5);
        case Control::MusicDown:
            return half(Row(view, 1, 1), false);
        case Control::MusicUp:
            return half(Row(view, 1, 1), true);
        case Control::EffectsDown:
            return half(Row(view, 1, 2), false);
        case Control::EffectsUp:
            return half(Row(view, 1, 2), true);
        case Control::Language:
            return Row(view, 1, 3);
        case Control::Palette:
            return Row(view, 1, 4);
        case Control::HintOffers:
            return Row(view, 1, 5);
        case Control::FullScreen:
            return Row(view, 1, 6);
    }
    return Row(view, 0, 1);
}

// A stage is recognised by its scene name alone; Retry, the hint and the R key depend on this
// test.
bool PausePanel::InStage(const engine::World& world) { return world.activeSceneName() == "DecodeStage"; }

bool PausePanel::CanPause(const engine::World& world) {
    // The name entry takes every key; its own screen has nothing to pause.
    return world.activeSceneName() != "Message" && !world.sceneLoadPending();
}

void PausePanel::Open(const engine::World& world) {
    if (!CanPause(world)) return;
    open_ = true;
    // Forgets a press left from an earlier opening, so a release counts only together with a press
    // made on this panel.
    pressedControl_ = -1;
    focus_ = -1;  // the pointer opened it; the keys' focus shows once a key moves it
}

// Moves the focus or works the focused control, never both in one frame: a move returns before the
// other keys are looked at.
void PausePanel::StepKeys(engine::World& world) {
    const engine::Input& input = world.input;
    const int count = static_cast<int>(std::size(kControls));
    const bool back = (input.KeyPressed("tab") && input.ShiftHeld()) || input.KeyPressed("up");
    const bool next = (input.KeyPressed("tab") && !input.ShiftHeld()) || input.KeyPressed("down");
    if (back || next) {
        // The first key only brings up the focus, on Resume, without moving on from it.
        if (focus_ < 0) {
            focus_ = 0;
        } else {
            // Retry and the hint are offered in a stage only; the focus passes over them elsewhere.
            do focus_ = (focus_ + (next ? 1 : count - 1)) % count;
            while ((kControls[focus_] == Control::Retry || kControls[focus_] == Control::Hint) && !InStage(world));
        }
        return;
    }
    // Until a key has brought up the focus, Enter, space and the arrows have nothing to act on.
    if (focus_ < 0) return;
    const Control focused = kControls[focus_];
    // On a volume row the left and right keys turn the level down and up.
    const bool volume = focused == Control::MusicDown || focused == Control::MusicUp ||
                        focused == Control::EffectsDown || focused == Control::EffectsUp;
    // Either half of the row will do: with the focus on MusicUp, left activates MusicDown, and the
    // focus stays where it is.
    if (volume && (input.KeyPressed("left") || input.KeyPressed("right"))) {
        const bool music = focused == Control::MusicDown || focused == Control::MusicUp;
        const bool up = input.KeyPressed("right");
        Activate(world, music ? (up ? Control::MusicUp : Control::MusicDown)
                              : (up ? Control::EffectsUp : Control::EffectsDown));
    } else if (input.KeyPressed("return") || input.KeyPressed("keypad enter") || input.KeyPressed("space")) {
        Activate(world, focused);
    }
}

bool PausePanel::TakeFullScreenRequest() {
    // Clears the request as it is read, so one press of the control is reported once.
    const bool r = fullScreenRequest_;
    fullScreenRequest_ = false;
    return r;
}

// Carries out a control for pointer and keys alike. It makes its own check for a stage, since a
// control drawn faint can still be pressed. Settings leave the panel open; Resume, a hint that was
// asked for and a change of scene close it.
void PausePanel::Activate(engine::World& world, Control control) {
    auto leave = [&](const std::string& scene) {
        // Set here so that the next scene does not start with a time scale the old one had
        // changed.
        world.time.timeScale = 1;
        world.LoadScene(scene);
        open_ = false;
    };
    switch (control) {
        case Control::Resume:
            open_ = false;
            break;
        case Control::Retry:
            // Reloads the running scene under its own name.
            if (InStage(world)) leave(world.activeSceneName());
            break;
        case Control::Hint:
            // The hint shows at once, over the stage the panel gives back.
            if (engine::GameObject* guide = InStage(world) ? world.Find(HintRequest::kObjectName) : nullptr)
                if (auto* request = guide->GetComponent<HintRequest>()) {
                    request->AskHint();
                    open_ = false;
                }
            break;
        case Control::HintOffers:
            // A missing value counts as on, so the first press stores 0. The label in
            // RenderControls must use the same default of 1.
            engine::Prefs().SetInt(kHintOfferKey, engine::Prefs().GetInt(kHintOfferKey, 1) ? 0 : 1);
            break;
        case Control::StageSelect:
            // The tens give the set: stage 37 leads back to set 3. Below 10 there is no set to
            // derive, and the current one is kept.
            if (InStage(world) && DataManager::GetPlayStageData() >= 10)
                StageHoleManager::SetCurrentStageSetNum(DataManager::GetPlayStageData() / 10);
            leave("Menu");
            break;
        case Control::Title:
            leave("Title");
            break;
        case Control::MusicDown:
        case Control::MusicUp:
            StepVolume("BGMVolume", control == Control::MusicUp ? 0.1f : -0.1f);
            // Tells the music player about the stored level; the effects below only store theirs.
            BGMPlayer::ChangeVolume();
            break;
        case Control::EffectsDown:
        case Control::EffectsUp:
            StepVolume("SEVolume", control == Control::EffectsUp ? 0.1f : -0.1f);
            break;
        case Control::Language:
            SetLanguage(CurrentLanguage() == Language::English ? Language::Japanese : Language::English);
            break;
        case Control::Palette:
            SetPalette(CurrentPalette() == Palette::Base ? Palette::HighContrast : Palette::Base);
            break;
        case Control::FullScreen:
            // Only noted here; TakeFullScreenRequest hands it on.
            fullScreenRequest_ = true;
            break;
    }
}

// Returns true when the world may step this frame. Closed, it looks for what opens the panel or
// restarts the stage; open, it keeps all input and returns false.
bool PausePanel::Step(engine::World& world) {
    engine::Input& input = world.input;
    if (!open_) {
        // In the editor Escape is the editor's own (deselect, back to "Select and move").
        const bool escape = input.KeyPressed("escape") && !EncodeStage::IsEditingScene(world.activeSceneName());
        if (CanPause(world) && (escape || input.KeyPressed("p"))) {
            Open(world);
            focus_ = 0;  // opened from the keys (or a controller's Start): Enter resumes
            // A press in the same frame as the opening key must not reach the world.
            StripPointer(input);
            return false;
        }
        // With the panel closed, R restarts a stage directly; a load already pending is not asked
        // for again.
        if (InStage(world) && !world.sceneLoadPending() && input.KeyPressed("r")) {
            world.time.timeScale = 1;
            world.LoadScene(world.activeSceneName());
            return true;
        }
        // No pause button is drawn in this case, so a press in that corner belongs to the world.
        if (!CanPause(world)) return true;
        const engine::Rect button = PauseButtonRect(world);
        // A press that begins on the button is held from the world until its release, even if the
        // pointer slides off; letting go elsewhere opens nothing.
        if (input.pointerPressed && Inside(button, input.pointer)) capturing_ = true;
        if (capturing_) {
            // Both are read before StripPointer clears the release flag, without which the capture
            // would not end.
            const bool released = input.pointerReleased, over = Inside(button, input.pointer);
            StripPointer(input);
            if (released) {
                capturing_ = false;
                if (over) {
                    Open(world);
                    return false;
                }
            }
        }
        return true;
    }
    // Open: every key and press is the panel's; the world does not step.
    if (input.KeyPressed("escape") || input.KeyPressed("p")) {
        open_ = false;
    } else if (InStage(world) && input.KeyPressed("r")) {
        Activate(world, Control::Retry);
    } else {
        StepKeys(world);
        // Yields the Control's number, or -1 between controls. The heading is no control and is
        // not hit.
        auto hit = [&]() -> int {
            for (Control c : kControls)
                if (Inside(ControlRect(world, c), input.pointer)) return static_cast<int>(c);
            return -1;
        };
        if (input.pointerPressed) pressedControl_ = hit();
        if (input.pointerReleased) {
            const int over = hit();
            // Press and release must meet on the same control, so sliding off before letting go
            // cancels. The test for -1 keeps a press and release on empty panel from matching each
            // other.
            if (over >= 0 && over == pressedControl_) Activate(world, static_cast<Control>(over));
            pressedControl_ = -1;
        }
    }
    // Also reached in the frame that closes the panel, so the click on Resume does not act in the
    // world as well; the world steps again from the next frame.
    StripPointer(input);
    return false;
}

// Chooses the warning about saving. It shows on the title and wherever the panel is open, so play
// itself is not covered; saving being off takes precedence over a failed save.
std::string PausePanel::SavingNotice(const engine::World& world) const {
    if (!open_ && world.activeSceneName() != "Title") return "";
    if (engine::Prefs().SavingOff()) return Tr("savingOff");
    if (engine::Prefs().SaveFailed()) return Tr("savingFailed");
    return "";
}

void PausePanel::Render(engine::Canvas& canvas, const engine::World& world) const {
    // Drawn first, so the notice lies over the dimmed view and the panel.
    RenderControls(canvas, world);
    if (const std::string notice = SavingNotice(world); !notice.empty()) {
        // Along the top of the screen, between the corner buttons and above the open panel.
        const engine::Rect view = View(world);
        const float h = view.height * 0.032f;
        const engine::Rect band{view.x + view.width * 0.2f, view.y + h * 0.4f, view.width * 0.6f, 2.2f * h};
        canvas.FillRectScreen(band, {0.05f, 0.05f, 0.08f, 0.85f});
        canvas.DrawTextScreen(notice, {band.x + band.width * 0.5f, band.y + band.height * 0.5f}, h, kAccent);
    }
}

void PausePanel::RenderControls(engine::Canvas& canvas, const engine::World& world) const {
    const engine::Rect view = View(world);
    if (!open_) {
        if (!CanPause(world)) return;
        const engine::Rect b = PauseButtonRect(world);
        canvas.FrameRectScreen(b, {0.11f, 0.12f, 0.17f, 0.7f}, kOutline);
        const float barW = b.width * 0.14f, barH = b.height * 0.46f;
        const float y = b.y + (b.height - barH) * 0.5f;
        // The bars run from 1.6 to 0.6 bar widths left of the centre and from 0.6 to 1.6 right of
        // it, which leaves a gap of 1.2 widths.
        canvas.FillRectScreen({b.x + b.width * 0.5f - barW * 1.6f, y, barW, barH}, kText);
        canvas.FillRectScreen({b.x + b.width * 0.5f + barW * 0.6f, y, barW, barH}, kText);
        return;
    }
    canvas.FillRectScreen(view, kDim);
    const float h = kRowHeight * view.height, gap = kRowGap * view.height;
    engine::Rect all = Heading(view);
    // Grows the heading's rectangle to the whole panel: 7 rows, the 6 gaps between them and one
    // more above and below make 8 gaps.
    all = {all.x - gap, all.y - gap, all.width + 2 * gap, kRows * h + (kRows + 1) * gap};
    canvas.FrameRectScreen(all, kPanel, kOutline);
    const float textH = h * 0.42f;
    auto center = [](const engine::Rect& r) { return engine::Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f}; };
    // A label too long for its control (a language's longer words) is drawn smaller to fit.
    auto fitted = [&](const std::string& label, float size, float width) {
        const float wide = canvas.MeasureTextScreen(label, size).x;
        // Shrinks in proportion to 90% of the width: a label measuring 240 in a control 200 wide
        // is drawn at 180 / 240 = 0.75 of its size.
        return wide > width * 0.9f ? size * width * 0.9f / wide : size;
    };
    canvas.DrawTextScreen(Tr("paused"), center(Heading(view)), h * 0.55f, kAccent);
    // `enabled` changes only the colours; whether a control acts is decided in Activate.
    auto button = [&](Control c, const std::string& label, bool enabled = true) {
        const engine::Rect r = ControlRect(world, c);
        canvas.FrameRectScreen(r, kButton, enabled ? kOutline : kFaint);
        canvas.DrawTextScreen(label, center(r), fitted(label, textH, r.width), enabled ? kText : kFaint);
        if (focus_ >= 0 && kControls[focus_] == c) {
            // The keys' focus: an orange frame just outside the control.
            canvas.DrawFocusFrame(r, std::max(2.0f, gap * 0.4f));
        }
    };
    button(Control::Resume, Tr("resume"));
    button(Control::Retry, Tr("retry"), InStage(world));
    button(Control::Hint, Tr("hint"), InStage(world));
    button(Control::StageSelect, Tr("stageSelect"));
    button(Control::Title, Tr("title"));
    auto volume = [&](int row, Control down, Control up, const std::string& label, const std::string& key) {
        const engine::Rect r = Row(view, 1, row);
        canvas.FrameRectScreen(r, kPanel, kFaint);
        const float v = engine::Prefs().GetFloat(key, 1.0f);
        // A bar between the two buttons shows the level.
        const float inner = r.width - 2 * r.height - 2 * gap;
        const engine::Rect bar{r.x + r.height + gap, r.y + r.height * 0.78f, inner, r.height * 0.1f};
        canvas.FillRectScreen(bar, {0.25f, 0.27f, 0.33f, 1});
        canvas.FillRectScreen({bar.x, bar.y, bar.width * v, bar.height}, kOutline);
        const std::string text = label + "  " + Percent(v);
        canvas.DrawTextScreen(text, {r.x + r.width * 0.5f, r.y + r.height * 0.4f}, fitted(text, textH * 0.9f, inner),
                              kText);
        // Drawn after the row's frame, which would otherwise cover them.
        button(down, "-");
        button(up, "+");
    };
    volume(1, Control::MusicDown, Control::MusicUp, Tr("music"), "BGMVolume");
    volume(2, Control::EffectsDown, Control::EffectsUp, Tr("effects"), "SEVolume");
    button(Control::Language, Tr("language") + ": " + Tr("languageName"));
    button(Control::Palette,
           Tr("palette") + ": " + Tr(CurrentPalette() == Palette::Base ? "paletteStandard" : "paletteHighContrast"));
    button(Control::HintOffers, Tr(engine::Prefs().GetInt(kHintOfferKey, 1) ? "hintOffersOn" : "hintOffersOff"));
    button(Control::FullScreen, Tr("fullScreen"));
}

}  // namespace swapshot
