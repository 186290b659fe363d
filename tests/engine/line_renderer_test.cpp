// The line renderer: its points, its width and colour along the length, and what it draws.
#include "engine/line_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera.h"
#include "engine/world.h"

using namespace engine;

namespace {

// A 200 × 200 software target with the camera at the origin showing ±5 units: 20 pixels per unit.
class LineRendererTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so the pointers
    // start as null and TearDown checks them. The world's screen size matches the surface, so
    // camera screen coordinates can be used directly as surface pixels.
    void SetUp() override {
        world.screenWidth = world.screenHeight = kSize;
        auto* cameraObject = world.CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 5;
        // Drawn() relies on this black: any other background would make every pixel count as
        // drawn.
        camera->backgroundColor = {0, 0, 0, 1};
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        canvas = std::make_unique<Canvas>(renderer, kSize, kSize);
        line = world.CreateObject("Line")->AddComponent<LineRenderer>();
    }
    // Order matters: the canvas was built on the renderer and the renderer draws into the surface,
    // so each goes before the thing it uses. Left to the member destructor, the canvas would
    // outlive its renderer.
    void TearDown() override {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    void Draw() {
        world.Render(*canvas);
        // SDL may queue render commands. PixelAt reads the surface's memory directly, so the queue
        // has to be carried out first.
        SDL_RenderFlush(renderer);
    }
    // The colour drawn at a world point.
    SDL_Color PixelAt(Vec2 worldPoint) const {
        // With 20 pixels per unit and the origin at the centre, world x = -3.5 lands in column 100
        // - 70 = 30. There is no bounds check, so a probed point must lie inside the ±5 view.
        const Vec2 px = camera->WorldToScreenPoint(Vec3(worldPoint));
        const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
        // Rows are pitch bytes apart, which may exceed width × 4. RGBA32 puts the bytes in r, g,
        // b, a order on any byte order of the machine.
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Sums the colour channels and ignores alpha, so a line has to be drawn in something other
    // than black to be noticed.
    bool Drawn(Vec2 worldPoint) const {
        const SDL_Color c = PixelAt(worldPoint);
        return c.r + c.g + c.b > 0;
    }

    static constexpr int kSize = 200;
    World world;
    Camera* camera = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Canvas> canvas;
    LineRenderer* line = nullptr;
};

// Reads outside the list give a zero vector and writes outside it do nothing. Shrinking keeps the
// front, so going from 3 to 1 drops the (2, 3, 0) at index 1, and a negative count acts as 0.
TEST_F(LineRendererTest, PointListBehavesLikeAResizableArray) {
    line->SetPositionCount(3);
    line->SetPosition(1, {2, 3, 0});
    line->SetPosition(7, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(1), Vec3(2, 3, 0));
    EXPECT_EQ(line->GetPosition(0), Vec3());
    EXPECT_EQ(line->GetPosition(-1), Vec3());
    line->SetPositionCount(1);
    EXPECT_EQ(line->positions, (std::vector<Vec3>{Vec3()}));
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LineRendererTest, LocalPointsFollowTheObjectAndWorldPointsDoNot) {
    line->gameObject().SetPosition({1, 2, 0});
    line->gameObject().SetRotation(90);
    line->SetPositions({{0, 0, 0}, {2, 0, 0}});
    line->useWorldSpace = false;
    const auto local = line->WorldPoints();
    ASSERT_EQ(local.size(), 2u);
    // (2, 0) turned by 90 degrees is (0, 2), and adding the object's position (1, 2) gives (1, 4).
    // In world space the same point stays (2, 0).
    EXPECT_NEAR(local[1].x, 1, 1e-5);
    EXPECT_NEAR(local[1].y, 4, 1e-5);
    line->useWorldSpace = true;
    EXPECT_EQ(line->WorldPoints()[1], Vec2(2, 0));
}

TEST_F(LineRendererTest, WidthAndColourBlendAlongTheLengthAndClampOutside) {
    line->startWidth = 0.2f;
    line->endWidth = 1.0f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 0};
    // Halfway from 0.2 to 1.0 is 0.2 + 0.5 × 0.8 = 0.6. Fractions below 0 or above 1 give the end
    // values instead of extrapolating.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.6f);
    EXPECT_FLOAT_EQ(line->WidthAt(-1), 0.2f);
    EXPECT_FLOAT_EQ(line->WidthAt(2), 1.0f);
    const Color quarter = line->ColorAt(0.25f);
    EXPECT_FLOAT_EQ(quarter.r, 0.75f);
    EXPECT_FLOAT_EQ(quarter.b, 0.25f);
    // Alpha blends like the other channels: from 1 to 0, a quarter of the way leaves 0.75.
    EXPECT_FLOAT_EQ(quarter.a, 0.75f);
}

TEST_F(LineRendererTest, LengthCountsTheClosingSegmentOfALoop) {
    line->SetPositions({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    // The open path is 3 + 4 = 7. Closing it adds the side from (3, 4) back to (0, 0), which is 5
    // long, giving 12.
    EXPECT_FLOAT_EQ(line->WorldLength(), 7);
    line->loop = true;
    EXPECT_FLOAT_EQ(line->WorldLength(), 12);
}

TEST_F(LineRendererTest, DrawsAThickGradientLine) {
    line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    Draw();
    // The probes sit half a unit in from the ends of an 8 unit line, a fraction of 0.0625. Red
    // near the start is therefore about 239 and blue about 16, with room to spare against the
    // limits below.
    const SDL_Color nearStart = PixelAt({-3.5f, 0}), nearEnd = PixelAt({3.5f, 0});
    EXPECT_GT(nearStart.r, 200);
    EXPECT_LT(nearStart.b, 50);
    EXPECT_GT(nearEnd.b, 200);
    EXPECT_LT(nearEnd.r, 50);
    // 0.5 units wide: drawn 0.2 off the axis, not 0.4 off it.
    EXPECT_TRUE(Drawn({0, 0.2f}));
    EXPECT_TRUE(Drawn({0, -0.2f}));
    EXPECT_FALSE(Drawn({0, 0.4f}));
    // Without round caps the line stops at its first point, x = -4.
    EXPECT_FALSE(Drawn({-4.4f, 0}));
}

TEST_F(LineRendererTest, WidthNarrowsTowardTheEnd) {
    line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
    line->startWidth = 1.6f;
    line->endWidth = 0.1f;
    Draw();
    // At x = -3.5 the width is about 1.51, so it reaches 0.75 off the axis and covers 0.6. At x =
    // 3.5 it is about 0.19, which leaves only the axis covered.
    EXPECT_TRUE(Drawn({-3.5f, 0.6f}));
    EXPECT_FALSE(Drawn({3.5f, 0.6f}));
    EXPECT_TRUE(Drawn({3.5f, 0}));
}

TEST_F(LineRendererTest, RightAngleBendIsMitredWithoutGapOrDoubleBlend) {
    line->SetPositions({{-3, 0, 0}, {0, 0, 0}, {0, 3, 0}});
    line->startWidth = line->endWidth = 1;
    line->startColor = line->endColor = {1, 1, 1, 0.5f};
    Draw();
    // The outer corner of the bend is filled: square ends of two quads would leave it empty.
    EXPECT_TRUE(Drawn({0.4f, -0.4f}));
    // Where the two segments meet, the half-transparent colour is laid down once, as on a straight stretch.
    const SDL_Color joint = PixelAt({0.2f, -0.1f}), straight = PixelAt({-2, 0.1f});
    EXPECT_NEAR(joint.r, straight.r, 2);
    // Half-transparent white over black gives about 128. A second layer would bring it to about
    // 191, far outside the tolerance.
    EXPECT_NEAR(straight.r, 128, 3);
}

// The segments are only about 5.7 degrees apart, so with a half width of 0.5 a full mitre would
// run some 10 units past the tip. A round joint stops 0.5 beyond it.
TEST_F(LineRendererTest, HairpinBendIsRoundedInsteadOfSpiking) {
    line->SetPositions({{-3, 0, 0}, {0, 0, 0}, {-3, 0.3f, 0}});
    line->startWidth = line->endWidth = 1;
    Draw();
    // Just past the tip the rounded joint covers the turn…
    EXPECT_TRUE(Drawn({0.25f, 0.15f}));
    EXPECT_TRUE(Drawn({0.25f, -0.15f}));
    // …and no mitre spike runs on beyond it.
    for (float x : {0.8f, 1.5f, 3.0f})
        for (float y : {-0.3f, -0.15f, 0.0f, 0.15f, 0.3f}) EXPECT_FALSE(Drawn({x, y})) << x << ", " << y;
}

TEST_F(LineRendererTest, SeeThroughLineIsLaidDownOnceWhereItsPartsOverlap) {
    line->SetPositions({{-3, 0, 0}, {0, 0, 0}, {-3, 0.3f, 0}});
    line->startWidth = line->endWidth = 1;
    line->roundCaps = true;
    line->startColor = line->endColor = {1, 1, 1, 0.5f};
    Draw();
    // At x = -2.9 the second segment's centre is at y = 0.29, so its lower edge is near -0.21,
    // well above this probe.
    const int single = PixelAt({-2.9f, -0.4f}).r;  // only the first segment covers this
    EXPECT_NEAR(single, 128, 3);
    EXPECT_NEAR(PixelAt({-0.5f, 0}).r, single, 2) << "both segments";
    EXPECT_NEAR(PixelAt({0.1f, 0}).r, single, 2) << "segment and rounded joint";
    EXPECT_NEAR(PixelAt({-3.2f, 0}).r, single, 2) << "cap";
}

TEST_F(LineRendererTest, SeeThroughLineKeepsTheTargetAndClipForWhatIsDrawnAfterIt) {
    camera->rect = {0, 0, 0.5f, 1};  // the left half of the target
    // The path doubles back on itself, so its see-through parts overlap, and it runs past both
    // sides of the view so that the clip has something to cut.
    line->SetPositions({{-6, 0, 0}, {6, 0, 0}, {-6, 1, 0}});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = {1, 1, 1, 0.5f};
    auto* later = world.CreateObject("Later")->AddComponent<ShapeRenderer>();
    // Sorted after the line, so this box shows whether the clip still holds once the line is done.
    // At 20 units wide it would spill into the right half without it.
    later->sortingOrder = 1;
    later->size = {20, 1};
    later->gameObject().SetPosition({0, -3, 0});
    // Drawn into a texture, as a scaled window does: the renderer does not keep this target's clip by itself.
    SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kSize, kSize);
    ASSERT_NE(frame, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(renderer, frame), 0);
    world.Render(*canvas);
    std::vector<Uint8> pixels(kSize * kSize * 4);
    // Reads from the current render target, so this must come before the target is switched back.
    // The row stride passed here is the one drawnAtPixel uses.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kSize * 4), 0);
    EXPECT_EQ(SDL_GetRenderTarget(renderer), frame);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(frame);
    auto drawnAtPixel = [&](int x, int y) {
        const Uint8* p = pixels.data() + (y * kSize + x) * 4;
        return p[0] + p[1] + p[2] > 0;
    };
    const int lineY = static_cast<int>(camera->WorldToScreenPoint({0, 0, 0}).y);
    const int boxY = static_cast<int>(camera->WorldToScreenPoint({0, -3, 0}).y);
    EXPECT_TRUE(drawnAtPixel(kSize / 4, lineY));
    EXPECT_TRUE(drawnAtPixel(kSize / 4, boxY));
    EXPECT_FALSE(drawnAtPixel(kSize * 3 / 4, lineY));
    EXPECT_FALSE(drawnAtPixel(kSize * 3 / 4, boxY));
}

TEST_F(LineRendererTest, LoopClosesWithAJointAtTheFirstPoint) {
    line->SetPositions({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}});
    line->startWidth = line->endWidth = 0.6f;
    Draw();
    EXPECT_FALSE(Drawn({-2, 0})) << "open: the left side is missing";
    // This point is inside the mitred corner, which reaches (-2.3, -2.3), but outside the square
    // start of the open line, which ends at x = -2.
    EXPECT_FALSE(Drawn({-2.25f, -2.25f}));
    line->loop = true;
    Draw();
    EXPECT_TRUE(Drawn({-2, 0}));
    EXPECT_TRUE(Drawn({-2.25f, -2.25f}));  // outer corner at the first point, where the loop closes
    EXPECT_FALSE(Drawn({0, 0}));
}

TEST_F(LineRendererTest, RoundCapsExtendTheOpenEnds) {
    line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    line->startWidth = line->endWidth = 1;
    Draw();
    EXPECT_FALSE(Drawn({2.3f, 0}));
    line->roundCaps = true;
    Draw();
    EXPECT_TRUE(Drawn({2.3f, 0}));
    EXPECT_TRUE(Drawn({-2.3f, 0}));
    // The probe is about 0.57 from the end point, beyond the cap's radius of 0.5, yet a square
    // extension of the same reach would cover it.
    EXPECT_FALSE(Drawn({2.4f, 0.4f}));  // round, not square
}

TEST_F(LineRendererTest, DegenerateInputDrawsNothingAndDoesNotFail) {
    for (const std::vector<Vec3>& points :
         std::vector<std::vector<Vec3>>{{}, {{1, 1, 0}}, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}}) {
        line->SetPositions(points);
        // Looping adds a closing segment, which has no length here either and must not produce a
        // dot or a joint.
        line->loop = true;
        Draw();
        EXPECT_FALSE(Drawn({1, 1}));
    }
    // Repeated points inside a line are skipped, not turned into a joint with no direction.
    line->loop = false;
    line->SetPositions({{-2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    Draw();
    EXPECT_TRUE(Drawn({0, 0}));
    EXPECT_TRUE(Drawn({1.5f, 0}));
}

}  // namespace
