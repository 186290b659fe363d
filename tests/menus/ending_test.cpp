// The ending: the record texts, the message steps with their taps and the name entry, the name field itself, and
// the name logo the title shows afterwards. Scenes are the shipped ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "camera/move_camera.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menus/message_manager.h"
#include "menus/message_text.h"
#include "menus/no_death_clear_manager.h"
#include "menus/text_input_field.h"
#include "play/language.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// Stored values go in through Prefs, the world then advances in steps of 1/60 s with input
// injected per frame, and results are read back from the animator's MessageNum, text components,
// Prefs and recorded analytics events. In the message tests LoadMessages must run first, because
// Message and Settle use the animator it finds, and Settle comes before a Tap that is meant to
// count. The stored death count picks the route: 1, 2, 6, 7 with deaths, or 1, 3, 4, 5, 6 without.
// The record text test calls the formatter directly and needs no world.
constexpr float kFrame = 1.0f / 60.0f;

// Seconds are cut, not rounded, so 59.99 stays at 59, and minutes do not roll over into hours:
// 3725.9 s is 62 * 60 + 5.9, shown as 62 and 5.
TEST(MessageTextTest, RecordTextsInJapanese) {
    const std::string spaces(22, ' ');
    struct Case {
        MessageType type;
        float elapsed;
        int deaths;
        std::string text;
    } cases[] = {
        {MessageType::ElapsedTime, 59.99f, 0, "\n\n0分59秒過ごし..."},
        {MessageType::ElapsedTime, 60.0f, 0, "\n\n1分0秒過ごし..."},
        {MessageType::ElapsedTime_NoDeath, 3725.9f, 0, "\n\n62分5秒過ごしました。"},
        {MessageType::ElapsedTime_NoDeath, 0.0f, 0, "\n\n0分0秒過ごしました。"},
        {MessageType::DieCount, 0.0f, 12, "\n\n\n\n" + spaces + "12回死にました"},
        {MessageType::DieCount, 0.0f, 0, "\n\n\n\n" + spaces + "0回死にました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MessageText::Text(c.type, c.elapsed, c.deaths), c.text);
    }
}

// The caret of an empty field stands left of the greyed placeholder, not over it; after typed text it follows it.
TEST(TextInputFieldTest, TheCaretFollowsTheTextAndKeepsOffThePlaceholder) {
    const float left = 100, width = 400, centre = left + width / 2;
    struct Case {
        const char* what;
        float text, composing, placeholder;
    } cases[] = {{"placeholder only", 0, 0, 120}, {"typed", 80, 0, 120}, {"composing", 40, 30, 120}, {"bare", 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float caret = TextInputField::CaretX(left, width, c.text, c.composing, c.placeholder);
        const float right = caret + TextInputField::kCaretWidth;
        if (c.text + c.composing == 0 && c.placeholder > 0) {
            EXPECT_LE(right, centre - c.placeholder / 2) << "over the placeholder";
        } else {
            EXPECT_GE(caret, centre + (c.text + c.composing) / 2) << "inside the text";
            EXPECT_LT(caret, centre + (c.text + c.composing) / 2 + 6);
        }
    }
}

class EndingTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseGameScenes();
    }

    // The input callback runs after BeginFrame has opened the new input step and before the world
    // updates, so components see the events in that same frame.
    void Frame(const std::function<void(engine::Input&)>& input = {}) {
        world.input.BeginFrame();
        if (input) input(world.input);
        world.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Press and release fall in separate frames, so a tap also advances the world by two frames.
    void Tap(engine::Vec2 at = {640, 600}) {
        Frame([&](engine::Input& in) { in.Press(at); });
        Frame([&](engine::Input& in) { in.Release(at); });
    }

    /// The ending after a final clear; in Japanese unless the test set the language first.
    void LoadMessages(int deaths) {
        if (!engine::Prefs().HasKey("Language")) SetLanguage(Language::Japanese);
        engine::Prefs().SetInt("DieCount", deaths);
        engine::Prefs().SetFloat("elapsedTime", 125.5f);
        world.LoadSceneNow("Message");
        Frames(1);
        anim = world.Find("Ending")->GetComponent<engine::Animator>();
    }
    int Message() const { return anim->GetInteger("MessageNum"); }
    // Lets the current message's animation finish (the state machine takes a new number at its next step).
    void Settle() {
        Frames(2);
        for (int i = 0; i < 600 && anim->normalizedTime() < 1; ++i) Frames(1);
        Frames(1);
    }
    std::vector<std::string> ClearEvents() const {
        std::vector<std::string> out;
        for (auto& e : engine::AnalyticsService().Events<nlohmann::json>())
            if (e["event"] == "ClearEvent")
                for (auto& [name, value] : e["params"].items()) out.push_back(name);
        return out;
    }
    TextInputField* Field() {
        return engine::ResolvePath(world, nullptr, "/Ending/Messages/Msg4/NameField")->GetComponent<TextInputField>();
    }

    engine::Animator* anim = nullptr;
};

TEST_F(EndingTest, WithDeathsTheTapsLeadThroughTheRecordsBackToTheTitle) {
    LoadMessages(3);
    EXPECT_EQ(Message(), 1);
    // A tap while the opening is still showing is ignored.
    Frames(10);
    Tap();
    EXPECT_EQ(Message(), 1);
    Settle();
    Tap();
    EXPECT_EQ(Message(), 2);
    // The records screen carries the stored time and deaths.
    Frames(2);
    // The stored 125.5 s gives 2 * 60 + 5 seconds, with the half second dropped.
    EXPECT_EQ(
        engine::ResolvePath(world, nullptr, "/Ending/Messages/Msg2/Time")->GetComponent<engine::TextRenderer>()->text,
        "\n\n2分5秒過ごし...");
    EXPECT_EQ(
        engine::ResolvePath(world, nullptr, "/Ending/Messages/Msg2/Deaths")->GetComponent<engine::TextRenderer>()->text,
        "\n\n\n\n" + std::string(22, ' ') + "3回死にました");
    Settle();
    Tap();
    EXPECT_EQ(Message(), 6);
    EXPECT_EQ(ClearEvents(), std::vector<std::string>{"death_clear"});
    // The closing message needs no tap; the title follows 1 s after it has shown.
    Settle();
    EXPECT_EQ(Message(), 7);
    EXPECT_EQ(world.activeSceneName(), "Message");
    // One frame more than the 60 that make up a second, so rounding in the summed frame times
    // cannot leave the wait just short.
    Frames(61);
    EXPECT_EQ(world.activeSceneName(), "Title");
    // Still a single entry after the scene change: the clear is reported once, on the way to
    // message 6.
    EXPECT_EQ(ClearEvents(), std::vector<std::string>{"death_clear"});
}

// The ending reads in the language the rest of the game shows: English with no choice stored on an English
// system, name box and records included.
TEST_F(EndingTest, TheEndingReadsInTheLanguageTheGameShows) {
    // An English system for this test alone (restored however the test ends).
    struct EnglishSystem {
        std::vector<std::pair<std::string, std::string>> saved;
        EnglishSystem() {
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
                if (const char* value = std::getenv(name)) saved.push_back({name, value});
                unsetenv(name);
            }
            setenv("LANG", "en_US.UTF-8", 1);
        }
        ~EnglishSystem() {
            unsetenv("LANG");
            for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
        }
    } englishSystem;
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "Japanese chosen" : "no choice, English system");
        engine::Prefs().OpenInMemory();
        if (chosen) SetLanguage(Language::Japanese);
        if (!chosen) engine::Prefs().SetString("Language", "");
        LoadMessages(3);
        Settle();
        Tap();
        Frames(2);
        std::vector<std::string> shown;
        world.Walk([&](const engine::GameObject& o) {
            if (auto* t = o.GetComponent<engine::TextRenderer>()) shown.push_back(engine::LocalizedText(t->text));
            if (auto* b = o.GetComponent<engine::UIButton>()) shown.push_back(engine::LocalizedText(b->label));
            if (auto* f = o.GetComponent<TextInputField>()) shown.push_back(Localize(f->placeholder));
            return true;
        });
        ASSERT_GT(shown.size(), 10u);
        for (const std::string& text : shown) {
            SCOPED_TRACE(text);
            EXPECT_FALSE(chosen ? HasLatinLetters(text) : HasJapaneseLetters(text));
        }
        const auto* time = engine::ResolvePath(world, nullptr, "/Ending/Messages/Msg2/Time");
        EXPECT_EQ(time->GetComponent<engine::TextRenderer>()->text.rfind(chosen ? "\n\n2分" : "\n\nspent 2 min", 0), 0u)
            << time->GetComponent<engine::TextRenderer>()->text;
    }
}

TEST_F(EndingTest, WithoutDeathsTheNameIsAskedForAndRecorded) {
    LoadMessages(0);
    Settle();
    Tap();
    EXPECT_EQ(Message(), 3);
    Settle();
    Tap();
    // Stops the test here on failure, since the steps below type into the field that belongs to
    // message 4.
    ASSERT_EQ(Message(), 4);
    Settle();
    // No name yet: neither a tap nor an empty confirm moves on.
    Tap();
    Frame([](engine::Input& in) { in.KeyDown("return"); });
    Frames(30);
    EXPECT_EQ(Message(), 4);
    EXPECT_FALSE(engine::Prefs().HasKey("PlayerName"));
    Frame([](engine::Input& in) { in.text = "ゆうしゃ"; });
    Frame([](engine::Input& in) {
        // Return is still down from the empty confirm above, so it is let go first to make this a
        // new press.
        in.KeyUp("return");
        in.KeyDown("return");
    });
    Frame();  // the field, below the manager, reports return to it in the next frame
    EXPECT_EQ(engine::Prefs().GetString("PlayerName"), "ゆうしゃ");
    EXPECT_EQ(engine::Prefs().GetInt("NoDeathClear", 0), 1);
    EXPECT_TRUE(Field()->readOnly());
    // The accepted name moves on by itself 0.2 s later.
    EXPECT_EQ(Message(), 4);
    // 12 frames of 1/60 s are the 0.2 s delay.
    Frames(12);
    EXPECT_EQ(Message(), 5);
    // Accepting the name stores it but reports nothing yet; the event comes with the step to
    // message 6.
    EXPECT_TRUE(ClearEvents().empty());
    Settle();
    Tap();
    EXPECT_EQ(Message(), 6);
    EXPECT_EQ(ClearEvents(), std::vector<std::string>{"no_death_clear"});
}

TEST_F(EndingTest, TheButtonUnderTheFieldConfirmsTheName) {
    LoadMessages(0);
    Settle();
    Tap();
    Settle();
    Tap();
    Settle();
    Frame([](engine::Input& in) { in.text = "Ada"; });
    auto* button =
        engine::ResolvePath(world, nullptr, "/Ending/Messages/Msg4/Confirm")->GetComponent<engine::UIButton>();
    const engine::Rect r = button->PixelRect();
    // Taps the centre of the button's pixel rectangle instead of the default point, so the confirm
    // comes from the button and not from the return key.
    Tap({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_EQ(engine::Prefs().GetString("PlayerName"), "Ada");
    Frames(13);
    EXPECT_EQ(Message(), 5);
}

// The field sits on a bare object without the ending scene, so it is tested apart from the message
// manager.
TEST_F(EndingTest, NameFieldTakesWholeCharactersUpToItsLimit) {
    engine::GameObject* o = world.CreateObject("Field");
    auto* field = o->AddComponent<TextInputField>();
    field->characterLimit = 4;
    Frame([](engine::Input& in) {
        // The literal is split because a hex escape takes every hex digit that follows: joined,
        // \x07b would be read as one escape and the b would be lost.
        in.text =
            "あい\x07"
            "b";
        in.composition = "う";
    });
    EXPECT_EQ(field->text, "あいb");  // the control character is dropped, the composition is not typed yet
    // Three of the four places are taken, so c fits and d and e are dropped.
    Frame([](engine::Input& in) { in.text = "cde"; });
    EXPECT_EQ(field->text, "あいbc");
    // The two presses remove c and then b; the next one must take a whole Japanese character, not
    // one of its UTF-8 bytes.
    Frame([](engine::Input& in) { in.KeyDown("backspace"); });
    Frame([](engine::Input& in) {
        in.KeyUp("backspace");
        in.KeyDown("backspace");
    });
    EXPECT_EQ(field->text, "あい");
    Frame([](engine::Input& in) {
        in.KeyUp("backspace");
        in.KeyDown("backspace");
    });
    EXPECT_EQ(field->text, "あ");
    EXPECT_FALSE(field->submitted());
    Frame([](engine::Input& in) { in.KeyDown("return"); });
    EXPECT_TRUE(field->submitted());
    // Return is still held here, yet submitted is false again: it reports the press for one frame,
    // not the key's state.
    Frame();
    EXPECT_FALSE(field->submitted());
    // Once read-only, the field ignores both typing and deleting, while its text stays readable.
    field->SetReadOnly(true);
    Frame([](engine::Input& in) {
        in.text = "x";
        in.KeyUp("backspace");
        in.KeyDown("backspace");
    });
    EXPECT_EQ(field->text, "あ");
}

TEST_F(EndingTest, TitleShowsTheNameOfADeathlessClearInPlaceOfTheLogo) {
    struct Case {
        int noDeathClear;
        std::string name;
        // Places are 2 apart and centred on 0, so n places start at -(n - 1): five run from -4 to
        // 4, four from -3 to 3. The limit of ten counts characters but places count 16-bit units,
        // so nine digits and an emoji fill eleven places, from -10 to 10.
        std::vector<float> xs;
        std::vector<std::string> letters;
        // The logo depends on the clear flag and not on the name: a flagged clear with an empty
        // name shows neither letters nor logo.
        bool logo;
    } cases[] = {
        {1, "ABCDE", {-4, -2, 0, 2, 4}, {"A", "B", "C", "D", "E"}, false},
        {1, "ゆうしゃ", {-3, -1, 1, 3}, {"ゆ", "う", "し", "ゃ"}, false},
        {1, "", {}, {}, false},
        {0, "ABC", {}, {}, true},
        // Beyond the 16-bit range a character takes two places; the first carries it.
        {1, "a😀", {-2, 0, 2}, {"a", "😀", ""}, false},
        // A stored name longer than the field's ten characters is cut to them when read.
        {1, std::string(100000, 'x'), {-9, -7, -5, -3, -1, 1, 3, 5, 7, 9}, std::vector<std::string>(10, "x"), false},
        {1,
         "123456789😀xyz",
         {-10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10},
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "😀", ""},
         false},
    };
    for (const Case& c : cases) {
        // Shortened so that the 100000-letter name does not flood a failure message.
        SCOPED_TRACE(c.name.substr(0, 20) + " / " + std::to_string(c.noDeathClear));
        // Prefs outlive a scene load, so they are emptied to keep one case from leaking into the
        // next.
        engine::Prefs().DeleteAll();
        engine::Prefs().SetInt("NoDeathClear", c.noDeathClear);
        engine::Prefs().SetString("PlayerName", c.name);
        world.LoadSceneNow("Title");
        Frames(1);
        std::vector<engine::GameObject*> shown;
        // Counts every child of Canvas as a letter, so anything else placed under it in the title
        // scene would break the size check.
        for (auto& child : world.Find("Canvas")->children()) shown.push_back(child.get());
        // Must stop on a mismatch, because the loop below indexes xs and letters by the number of
        // shown objects.
        ASSERT_EQ(shown.size(), c.xs.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_FLOAT_EQ(shown[i]->position().x, c.xs[i]);
            EXPECT_FLOAT_EQ(shown[i]->position().y, 3.5f);
            EXPECT_EQ(shown[i]->GetComponent<engine::TextRenderer>()->text, c.letters[i]);
        }
        EXPECT_EQ(engine::ResolvePath(world, nullptr, "/Logo")->activeSelf(), c.logo);
    }
}

}  // namespace
}  // namespace swapshot::test
