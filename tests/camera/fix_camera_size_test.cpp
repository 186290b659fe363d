// Aspect fitting: bars above and below on taller screens, left and right on wider ones.
#include "camera/fix_camera_size.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/world.h"

namespace swapshot {
namespace {

// Checks the rectangle that fits a target aspect ratio into a screen, first as a plain calculation
// over a table of sizes, then on a live camera, both at creation and one frame after the screen
// size changes.
void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST(FixCameraSize, RectangleKeepsTheTargetRatio) {
    struct Case {
        int width, height;
        float aspectX, aspectY;
        float x, y, w, h;
    };
    // The rectangle is in shares of the screen: 2400x1080 has ratio 2.222, so a 16:9 picture
    // (1.778) takes 0.8 of the width and leaves 0.1 on each side.
    const std::vector<Case> cases = {
        {1920, 1080, 16, 9, 0, 0, 1, 1},
        {2048, 1536, 16, 9, 0, 0.125f, 1, 0.75f},
        {2400, 1080, 16, 9, 0.1f, 0, 0.8f, 1},
        {1536, 2048, 4, 3, 0, 0.21875f, 1, 0.5625f},  // a portrait screen with a 4:3 target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ExpectRect(FixCameraSize::calcRect(c.width, c.height, c.aspectX, c.aspectY), c.x, c.y, c.w, c.h);
    }
}

TEST(FixCameraSize, SetsTheCameraOnCreationAndAfterAResize) {
    engine::World world;
    world.screenWidth = 2048;
    world.screenHeight = 1536;
    engine::GameObject* o = world.CreateObjectDeferred("Main Camera", nullptr);
    auto* camera = o->AddComponent<engine::Camera>();
    o->AddComponent<FixCameraSize>();
    world.FinishCreation(o);
    // No frame has run yet, so finishing the creation must already have set the rectangle.
    ExpectRect(camera->rect, 0, 0.125f, 1, 0.75f);

    world.screenWidth = 2400;
    world.screenHeight = 1080;
    world.Frame(1.0f / 60);
    ExpectRect(camera->rect, 0.1f, 0, 0.8f, 1);
}

}  // namespace
}  // namespace swapshot
