// Play without a pointer: a game controller's stick and A button, or the aiming keys and Enter, clear stage 1-1
// through the same session and input script a headless run reads, and the pointer takes the aim back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/input_script.h"
#include "app/session.h"
#include "engine/camera.h"
#include "engine/prefs.h"
#include "play/language.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

class ControllerPlayTest : public PlayStageTest {
protected:
    void Start(const std::string& script) {
        Options options;
        options.headless = true;
        options.stage = 11;
        session = std::make_unique<Session>(options, std::string());
        std::string error;
        ASSERT_TRUE(input.Parse(script, "pad.txt", error)) << error;
        ASSERT_TRUE(DataManager::SetPlayStageData(11));
        session->LoadFirstScene();
    }
    void StepTo(long long frame) {
        while (frames < frame) ASSERT_TRUE(session->StepHeadless(input, ++frames));
    }
    bool Cleared() const {
        const nlohmann::json dump = session->DumpJson();
        for (const auto& load : dump["scenesLoaded"])
            if (load["name"] == "Clear") return true;
        return false;
    }
    // The aim's direction from the player, in degrees, read from where the held pointer lies.
    float AimAngle() {
        engine::World& w = session->world();
        engine::GameObject* player = w.FindWithTag("Player");
        const engine::Vec3 at = w.mainCamera()->ScreenToWorldPoint(w.input.pointer, 10);
        return std::atan2(at.y - player->position().y, at.x - player->position().x) * engine::kRadToDeg;
    }
    void TearDown() override {
        SetPromptDevice(PromptDevice::Pointer);
        session.reset();
        PlayStageTest::TearDown();
    }

    std::unique_ptr<Session> session;
    InputScript input;
    long long frames = 0;
};

TEST_F(ControllerPlayTest, TheStickAimsWithTheLineShownAndAFiresToTheClear) {
    // The rock sits in the hole straight to the right; the stick first points up, then right.
    Start(
        "150 pad axis lefty -1\n"
        "170 pad axis lefty 0\n"
        "170 pad axis leftx 1\n"
        "200 pad button a down\n"
        "201 pad button a up\n"
        "202 pad axis leftx 0\n");
    StepTo(160);
    EXPECT_TRUE(session->world().input.pointerHeld) << "the aim line shows while the stick aims";
    EXPECT_EQ(CurrentPromptDevice(), PromptDevice::Pad) << "the prompts name the controller's buttons";
    EXPECT_NEAR(AimAngle(), 90, 1);
    StepTo(190);
    EXPECT_NEAR(AimAngle(), 0, 1);
    StepTo(600);
    EXPECT_TRUE(Cleared()) << "A fired at the rock and the swap put the player in the hole";
}

TEST_F(ControllerPlayTest, TheKeysTurnTheAimFineWithShiftAndEnterFires) {
    // (After the camera has come back to the player, so the aimed point's place on screen stands still.)
    std::string script;
    for (int f = 300; f < 310; ++f) script += std::to_string(f) + " key up\n";          // 10 frames anticlockwise
    for (int f = 310; f < 316; ++f) script += std::to_string(f) + " key shift+down\n";  // 6 fine frames back
    for (int f = 316; f < 325; ++f) script += std::to_string(f) + " key d\n";           // back to the right
    script += "350 key return\n";
    Start(script);
    StepTo(309);
    EXPECT_EQ(CurrentPromptDevice(), PromptDevice::Keys);
    const float turn = ControllerInput::kTurnSpeed / 60.0f;
    // Each key is down for one frame of its line: the aim turned once a line.
    EXPECT_NEAR(AimAngle(), 10 * turn, 0.5f);
    StepTo(315);
    EXPECT_NEAR(AimAngle(), 10 * turn - 6 * ControllerInput::kFineTurnSpeed / 60.0f, 0.5f);
    StepTo(340);
    EXPECT_NEAR(AimAngle(), 0, 0.5f);
    StepTo(750);
    EXPECT_TRUE(Cleared()) << "Enter fired at the rock and the swap put the player in the hole";
    EXPECT_EQ(session->world().activeSceneName(), "Clear");
    // On the Clear screen Enter is the tap that goes on.
    input = InputScript();
    std::string error;
    ASSERT_TRUE(input.Parse("760 key return\n", "keys.txt", error)) << error;
    StepTo(790);
    EXPECT_NE(session->world().activeSceneName(), "Clear");
}

// The pause panel is worked without a pointer: Escape (a controller's Start) opens it with Resume focused, the
// arrows (the d-pad) move the focus, Enter (A) works the focused control.
TEST_F(ControllerPlayTest, ThePausePanelIsWorkedByKeysOrTheController) {
    const char* scripts[] = {
        "200 key escape\n210 key down\n220 key tab\n230 key down\n232 key down\n240 key return\n",
        "200 pad button start down\n201 pad button start up\n"
        "210 pad button dpdown down\n211 pad button dpdown up\n220 pad button dpdown down\n221 pad button dpdown up\n"
        "230 pad button dpdown down\n231 pad button dpdown up\n232 pad button dpdown down\n233 pad button dpdown up\n"
        "240 pad button a down\n241 pad button a up\n",
    };
    for (const char* script : scripts) {
        frames = 0;
        input = InputScript();
        Start(script);
        StepTo(235);
        EXPECT_TRUE(session->pausePanel().open()) << script;
        StepTo(260);
        EXPECT_EQ(session->world().activeSceneName(), "Title") << "Resume, Retry, Hint, Stage select, then Title:\n"
                                                               << script;
    }
}

// Tab (or a controller's right shoulder) puts the keys' focus on an on-screen button; Enter (A) clicks it
// instead of firing: the title's "Stage editor" button opens the editor.
TEST_F(ControllerPlayTest, TabFocusesAButtonThatEnterClicks) {
    for (const char* script : {"200 key tab\n210 key return\n",
                               "200 pad button rightshoulder down\n201 pad button rightshoulder up\n"
                               "210 pad button a down\n211 pad button a up\n"}) {
        Options options;
        options.headless = true;
        session = std::make_unique<Session>(options, std::string());
        frames = 0;
        input = InputScript();
        std::string error;
        ASSERT_TRUE(input.Parse(script, "tab.txt", error)) << error;
        session->LoadFirstScene();
        StepTo(205);
        ASSERT_NE(session->world().focusedButton(), nullptr) << script;
        StepTo(230);
        EXPECT_EQ(session->world().activeSceneName(), "Edit") << script;
    }
}

// At the ending's name request a controller types on the keyboard drawn under the field: the stick picks a key,
// A types it, B deletes, Start accepts the name.
TEST_F(ControllerPlayTest, AControllerTypesTheEndingsNameOnItsKeyboard) {
    Options options;
    options.headless = true;
    options.scene = "Message";
    session = std::make_unique<Session>(options, std::string());
    std::string error;
    ASSERT_TRUE(
        input.Parse("235 tap 640 600\n415 tap 640 600\n"              // to the name request
                    "500 pad axis leftx 0.9\n505 pad axis leftx 0\n"  // A → B
                    "510 pad button a down\n511 pad button a up\n"    // "B"
                    "520 pad button a down\n521 pad button a up\n"    // "BB"
                    "530 pad button b down\n531 pad button b up\n"    // "B"
                    "540 pad axis lefty 0.9\n545 pad axis lefty 0\n"  // down to V
                    "550 pad button a down\n551 pad button a up\n"    // "BV"
                    "560 pad button start down\n561 pad button start up\n",
                    "name.txt", error))
        << error;
    session->LoadFirstScene();
    StepTo(600);
    EXPECT_EQ(engine::Prefs().GetString("PlayerName", ""), "BV");
}

// The script's controller words name buttons and axes as SDL does; anything else is refused with its line.
TEST(ControllerScriptTest, PadWordsAreReadAsSdlNamesThem) {
    struct Case {
        const char* line;
        const char* error;  // "" when the line is read
    } cases[] = {
        {"10 pad button a down", ""},
        {"10 pad button dpleft up", ""},
        {"10 pad axis leftx -0.5", ""},
        {"10 pad axis righttrigger 1", ""},
        {"10 pad button turbo down", "pad.txt:1: unknown controller button \"turbo\""},
        {"10 pad axis wheel 0.5", "pad.txt:1: unknown controller axis \"wheel\""},
        {"10 pad axis leftx 2", "pad.txt:1: pad needs"},
        {"10 pad button a sideways", "pad.txt:1: pad needs"},
        {"10 pad", "pad.txt:1: pad needs"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_EQ(script.Parse(c.line, "pad.txt", error), !*c.error) << c.line;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " gave: " << error;
    }
}

}  // namespace
}  // namespace swapshot::test
