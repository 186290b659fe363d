// The Dear ImGui host: scripted input reaches ImGui windows, what a window takes never reaches the game, and
// the GUI is drawn onto an offscreen surface as the screenshot draws it.
#include "engine/gui.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "app/input_script.h"
#include "engine/render.h"
#include "engine/world.h"

using namespace engine;

namespace {

// An ImGui window with one button at a fixed place, and a text field under it.
struct ButtonPanel : Component {
    int clicks = 0;
    std::string field;
    const char* TypeName() const override { return "ButtonPanel"; }
    unsigned Roles() const override { return kRoleGui; }
    void OnGUI() override {
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(200, 120));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        ImGui::SetCursorPos(ImVec2(20, 20));
        if (ImGui::Button("push", ImVec2(100, 30))) ++clicks;  // spans 120..220 × 120..150
        char buffer[64] = {};
        field.copy(buffer, sizeof buffer - 1);
        ImGui::SetCursorPos(ImVec2(20, 70));
        ImGui::SetNextItemWidth(150);
        if (ImGui::InputText("##field", buffer, sizeof buffer)) field = buffer;  // 120..270 × 170..~195
        ImGui::End();
    }
};

// What the game hears of the pointer and keys.
struct GameEar : Component {
    int presses = 0, releases = 0, spaces = 0;
    std::string typed;
    const char* TypeName() const override { return "GameEar"; }
    void Update(float) override {
        presses += world().input.pointerPressed;
        releases += world().input.pointerReleased;
        spaces += world().input.KeyPressed("space");
        typed += world().input.text;
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* o = world.CreateObject("gui");
        panel = o->AddComponent<ButtonPanel>();
        ear = o->AddComponent<GameEar>();
    }
    // Runs frames 1..last in the headless runner's order with the script's input.
    void Run(const std::string& script, long long last) {
        swapshot::InputScript input;
        std::string error;
        ASSERT_TRUE(input.Parse(script, "script", error)) << error;
        for (long long frame = 1; frame <= last; ++frame) {
            world.input.BeginFrame();
            input.Apply(frame, world);
            world.Update(1.0f / 60.0f);
            world.GUI();
            world.EndFrame();
        }
    }
    World world;
    ButtonPanel* panel = nullptr;
    GameEar* ear = nullptr;
};

TEST_F(GuiTest, ScriptedTapClicksTheButtonAndTheGameNeverHearsIt) {
    Run("5 tap 170 135\n", 8);
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(ear->presses, 0);
    EXPECT_EQ(ear->releases, 0);
}

// The Japanese font has a yen sign at U+005C; a path or a message means a backslash, drawn by its reverse
// solidus. Other ASCII keeps its own glyphs.
TEST_F(GuiTest, ABackslashIsDrawnAsABackslashNotAYenSign) {
    Run("", 1);
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    ASSERT_NE(font->FindGlyphNoFallback(0xFF3C), nullptr);
    EXPECT_EQ(font->FindGlyph('\\'), font->FindGlyph(0xFF3C));
    EXPECT_NE(font->FindGlyph('/'), font->FindGlyph(0xFF0F));
}

TEST_F(GuiTest, TapOutsideTheWindowsIsTheGamesAndClicksNothing) {
    Run("5 tap 600 400\n", 8);
    EXPECT_EQ(panel->clicks, 0);
    EXPECT_EQ(ear->presses, 1);
    EXPECT_EQ(ear->releases, 1);
}

TEST_F(GuiTest, TheGuiFollowsItsComponentsAsTheyGoAndCome) {
    // Without a component that draws with ImGui the tap is the game's; a panel added later takes it again.
    panel->gameObject().RemoveComponent(panel);
    Run("5 tap 170 135\n", 8);
    EXPECT_EQ(ear->presses, 1);
    ButtonPanel* later = world.CreateObject("later")->AddComponent<ButtonPanel>();
    Run("5 tap 170 135\n", 8);
    EXPECT_EQ(later->clicks, 1);
    EXPECT_EQ(ear->presses, 1);
}

TEST_F(GuiTest, PressThatBeganOnTheWindowKeepsItsReleaseWhereverItEnds) {
    // Dragged off the button onto the play field: neither a click nor a release for the game.
    Run("5 press 170 135\n6 move 400 400\n7 release 600 400\n", 9);
    EXPECT_EQ(panel->clicks, 0);
    EXPECT_EQ(ear->releases, 0);
    // And a press begun on the play field and released over the window is the game's, not a click.
    Run("12 press 600 400\n13 move 170 135\n14 release 170 135\n", 16);
    EXPECT_EQ(panel->clicks, 0);
    EXPECT_EQ(ear->presses, 1);
    EXPECT_EQ(ear->releases, 1);
}

TEST_F(GuiTest, KeysAndTextGoToAnActiveTextFieldOnly) {
    Run("3 key space\n5 tap 150 180\n8 text ab\n9 key space\n10 key backspace\n", 12);
    EXPECT_EQ(panel->field, "a");
    EXPECT_EQ(ear->spaces, 1);  // only the one before the field took the keyboard
    EXPECT_EQ(ear->typed, "");
}

TEST_F(GuiTest, TheGuiIsDrawnOntoAnOffscreenSurface) {
    Run("", 4);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    auto pixel = [&](int x, int y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const Uint32*>(row)[x];
    };
    {
        Canvas canvas(renderer, 640, 360);
        world.Render(canvas);
        SDL_RenderPresent(renderer);
    }
    // The button's face differs from the empty view beside the window.
    EXPECT_NE(pixel(125, 125), pixel(500, 300));
    EXPECT_NE(pixel(125, 125), pixel(110, 110));  // and from the window around it
    // A second renderer (a second screenshot) draws the same frame again.
    SDL_DestroyRenderer(renderer);
    renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_FillRect(surface, nullptr, 0);
    {
        Canvas canvas(renderer, 640, 360);
        world.Render(canvas);
        SDL_RenderPresent(renderer);
    }
    EXPECT_NE(pixel(125, 125), pixel(500, 300));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
