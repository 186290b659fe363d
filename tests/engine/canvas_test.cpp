// The canvas: a colour laid over the whole view (a fade, a tint) is mixed into what lies under it instead of being
// blended over it as a layer of its own, and the picture is the same.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/line_renderer.h"
#include "engine/render.h"
#include "engine/world.h"

using namespace engine;

namespace {

Color SwapRedAndBlue(Color c) { return {c.b, c.g, c.r, c.a}; }

struct VeilCase {
    const char* name;
    float tint, fade;  // the alphas of a tint over the stage objects and of a fade over everything below the top
    bool mapped;       // under a colour map (the high-contrast palette is one)
};

class CanvasVeilTest : public ::testing::TestWithParam<VeilCase> {
protected:
    void SetUp() override {
        world.screenWidth = kWidth;
        world.screenHeight = kHeight;
        auto* cameraObject = world.CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 3;
        camera->backgroundColor = {0.2f, 0.3f, 0.6f, 1};
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        canvas = std::make_unique<Canvas>(renderer, kWidth, kHeight);

        // In drawing order: an opaque box, a see-through disc with an outline over it, a text, a see-through
        // gradient line that crosses itself, the tint, a box over the tint, the fade, and a box over everything.
        Shape("box", ShapeRenderer::Shape::Box, {-1, 0}, {0.9f, 0.2f, 0.1f, 1}, 0)->size = {2.5f, 2};
        ShapeRenderer* disc = Shape("disc", ShapeRenderer::Shape::Circle, {0, 0}, {0.1f, 0.9f, 0.3f, 0.5f}, 1);
        disc->radius = 1.2f;
        disc->outlineWidth = 0.2f;
        disc->outlineColor = {1, 1, 1, 0.7f};
        auto* text = world.CreateObject("text")->AddComponent<TextRenderer>();
        text->text = "Fade";
        text->height = 1;
        text->color = {1, 0.9f, 0.2f, 1};
        text->sortingOrder = 2;
        layers.push_back(text);
        auto* line = world.CreateObject("line")->AddComponent<LineRenderer>();
        line->SetPositions({{-3, -2, 0}, {3, 2, 0}, {3, -2, 0}, {-3, 2, 0}});
        line->startWidth = line->endWidth = 0.4f;
        line->startColor = {1, 0.4f, 0.9f, 0.6f};
        line->endColor = {0.3f, 1, 1, 0.4f};
        line->sortingOrder = 3;
        layers.push_back(line);
        tint = Shape("tint", ShapeRenderer::Shape::Screen, {}, {0.34f, 0.71f, 0.91f, GetParam().tint}, 800);
        Shape("over tint", ShapeRenderer::Shape::Box, {2, 1}, {0.8f, 0.8f, 0.1f, 1}, 900);
        fade = Shape("fade", ShapeRenderer::Shape::Screen, {}, {0.03f, 0.035f, 0.05f, GetParam().fade}, 1000);
        Shape("on top", ShapeRenderer::Shape::Box, {-3, -1.5f}, {0.6f, 0.2f, 0.9f, 0.8f}, 1100);
        if (GetParam().mapped) Canvas::SetColorMap(&SwapRedAndBlue);
    }
    void TearDown() override {
        Canvas::SetColorMap(nullptr);
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    ShapeRenderer* Shape(const char* name, ShapeRenderer::Shape shape, Vec2 at, Color color, int order) {
        GameObject* o = world.CreateObject(name);
        o->SetPosition({at.x, at.y, 0});
        auto* r = o->AddComponent<ShapeRenderer>();
        r->shape = shape;
        r->color = color;
        r->sortingOrder = order;
        layers.push_back(r);
        return r;
    }
    std::vector<Uint8> Pixels() {
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const Uint8*>(surface->pixels);
        return {p, p + surface->pitch * kHeight};
    }

    static constexpr int kWidth = 160, kHeight = 90;
    World world;
    Camera* camera = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Canvas> canvas;
    std::vector<Renderer*> layers;  // every renderer, in the order the world draws them
    ShapeRenderer* tint = nullptr;
    ShapeRenderer* fade = nullptr;
};

TEST_P(CanvasVeilTest, AVeilMixedIntoWhatLiesUnderItLooksLikeALayerOverIt) {
    // The picture as layers: every renderer drawn in turn, the screen shapes filling the view over what came before.
    canvas->Begin(camera);
    for (Renderer* r : layers) r->Render(*canvas);
    canvas->End();
    const std::vector<Uint8> expected = Pixels();

    world.Render(*canvas);
    const std::vector<Uint8> drawn = Pixels();
    // The colours (not the target's own alpha, which the window never shows) within the renderer's rounding: each
    // blend rounds to bytes, and the layers round a different chain of blends than the mixed colours do.
    int worst = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(drawn[i] - expected[i]));
    EXPECT_LE(worst, 3) << GetParam().name;
    // Somewhere the veils show at all (else the comparison proves nothing).
    if (GetParam().fade > 0) {
        const size_t corner = 4 * (kWidth - 2) + surface->pitch * 1;  // background, near the top right corner
        const Uint8 bare = static_cast<Uint8>(std::lround((GetParam().mapped ? 0.6f : 0.2f) * 255));
        EXPECT_LT(drawn[corner], bare) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Veils, CanvasVeilTest,
                         ::testing::Values(VeilCase{"FadeOnly", 0, 0.55f, false},
                                           VeilCase{"TintAndFade", 0.12f, 0.3f, false},
                                           VeilCase{"TintOnly", 0.14f, 0, false}, VeilCase{"Opaque", 0.12f, 1, false},
                                           VeilCase{"Mapped", 0.12f, 0.55f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
