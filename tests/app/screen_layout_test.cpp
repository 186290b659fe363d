// The pause button holds the top-right corner of every scene that can pause: no on-screen button of a scene
// may lie under it, or a tap meant for one would open the other.
#include <gtest/gtest.h>

#include <string>

#include "menus/pause_panel.h"
#include "engine/ui.h"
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

}  // namespace
}  // namespace swapshot::test
