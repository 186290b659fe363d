// The pause button holds the top-right corner of every scene that can pause: no on-screen button of a scene
// may lie under it, or a tap meant for one would open the other. The pause panel's controls take a finger.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui.h"
#include "menus/pause_panel.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class ScreenLayoutTest : public StageWorldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenLayoutTest, NoButtonLiesUnderThePauseButton) {
    RegisterTestComponents();
    UseGameScenes();
    DataManager::SetPlayStageData(11);
    world.LoadSceneNow(GetParam());
    Step(90);  // past the opening moves; the Clear screen's "Next" appears after its first second
    ASSERT_EQ(world.activeSceneName(), GetParam());
    const engine::Rect pause = PausePanel::PauseButtonRect(world);
    int buttons = 0;
    world.Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (const auto* b = o.GetComponent<engine::UIButton>(); b && b->enabled()) {
            ++buttons;
            const engine::Rect r = b->PixelRect();
            EXPECT_FALSE(Overlap(r, pause)) << o.name << " \"" << b->label << "\" at " << r.x << "," << r.y;
        }
        return true;
    });
    if (std::string(GetParam()) == "Title") {
        EXPECT_GT(buttons, 0) << "the title has its editor button";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScreenLayoutTest, ::testing::Values("Title", "Menu", "DecodeStage", "Clear"));

// A finger needs 44 CSS px: on a phone held sideways, 390 CSS px tall at three device pixels each, every control of
// the open pause panel is at least 132 pixels high and wide, on the screen, and no two overlap.
TEST_F(StageWorldTest, ThePausePanelsControlsTakeAFingerOnAPhone) {
    RegisterTestComponents();
    UseGameScenes();
    DataManager::SetPlayStageData(11);
    world.screenWidth = 844 * 3;
    world.screenHeight = 390 * 3;
    world.LoadSceneNow("DecodeStage");
    Step(2);
    const float finger = 44 * 3;
    using Control = PausePanel::Control;
    const Control controls[] = {Control::Resume,    Control::Retry,     Control::Hint,    Control::StageSelect,
                                Control::Title,     Control::MusicDown, Control::MusicUp, Control::EffectsDown,
                                Control::EffectsUp, Control::Language,  Control::Palette, Control::HintOffers,
                                Control::FullScreen};
    for (Control c : controls) {
        const engine::Rect r = PausePanel::ControlRect(world, c);
        EXPECT_GE(r.height, finger) << static_cast<int>(c);
        EXPECT_GE(r.width, finger) << static_cast<int>(c);
        EXPECT_GE(r.y, 0) << static_cast<int>(c);
        EXPECT_LE(r.y + r.height, static_cast<float>(world.screenHeight)) << static_cast<int>(c);
        for (Control d : controls) {
            if (d != c) {
                EXPECT_FALSE(Overlap(r, PausePanel::ControlRect(world, d))) << static_cast<int>(c);
            }
        }
    }
}

}  // namespace
}  // namespace swapshot::test
