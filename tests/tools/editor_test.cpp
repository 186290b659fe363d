// The editing tools: the grid, the edit camera, the debug progress controls, and the stage editor itself
// (undo and redo, validation, the round trip of every shipped stage, a whole scripted session).
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/step_frame.h"
#include "engine/analytics.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "objects/target_status.h"
#include "play/main.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"
#include "stagecode/encode_stage.h"
#include "stagecode/saved_stages.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"
#include "support/stage_world.h"
#include "tools/debug_ui_manager.h"
#include "tools/draw_grid.h"
#include "tools/edit_move_camera.h"
#include "tools/stage_editor.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

// Only whole lines that match exactly count; each comparison adds 0 or 1.
int CountLines(const std::string& line) {
    int n = 0;
    for (const auto& l : engine::Log::Lines()) n += l == line;
    return n;
}

// ---- grid and edit camera ----

class GridAndCameraTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        // With an orthographic size of 5 and an aspect of 1.6 the view reaches 5 units up and down
        // and 5 × 1.6 = 8 to each side. The grid test's expected line ends follow from these
        // numbers.
        world.screenWidth = 1600;  // aspect 1.6
        world.screenHeight = 1000;
        engine::GameObject* o = world.CreateObject("EditCamera");
        o->tag = "MainCamera";
        o->SetPosition({0, 0, -10});
        camera = o->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        mover = o->AddComponent<EditMoveCamera>();
        grid = world.CreateObject("Grid")->AddComponent<DrawGrid>();
    }
    // Runs the world's own frame with a step of 0.1 s instead of the 1/60 s of Step, which keeps
    // the drag distances easy to work out by hand.
    void Frame(const std::function<void(engine::Input&)>& input) {
        world.input.BeginFrame();
        input(world.input);
        world.Frame(0.1f);
    }
    engine::Camera* camera = nullptr;
    EditMoveCamera* mover = nullptr;
    DrawGrid* grid = nullptr;
};

TEST_F(GridAndCameraTest, GridLinesLieOnHalfUnitsAcrossTheViewWithOneMoreRightAndTop) {
    const auto lines = DrawGrid::Lines(*camera);
    std::vector<float> xs, ys;
    for (const auto& [from, to] : lines) {
        // A line with equal x at both ends is vertical and must span the view's height; the others
        // are horizontal and must span its width.
        if (from.x == to.x) {
            xs.push_back(from.x);
            EXPECT_FLOAT_EQ(from.y, -5);
            EXPECT_FLOAT_EQ(to.y, 5);
        } else {
            ys.push_back(from.y);
            EXPECT_FLOAT_EQ(from.x, -8);
            EXPECT_FLOAT_EQ(to.x, 8);
        }
    }
    // Vertical lines run from -8.5 to 8.5 in steps of one, which makes 18; horizontal ones from
    // -5.5 to 5.5, which makes 12.
    ASSERT_EQ(xs.size(), 18u);
    ASSERT_EQ(ys.size(), 12u);
    EXPECT_FLOAT_EQ(xs.front(), -8.5f);
    EXPECT_FLOAT_EQ(xs.back(), 8.5f);
    EXPECT_FLOAT_EQ(ys.front(), -5.5f);
    EXPECT_FLOAT_EQ(ys.back(), 5.5f);
}

// Far from the origin the grid stays on half units while a float can hold them, and is left out beyond that or
// when the view spans more lines than a screen has pixels; it never runs away.
TEST_F(GridAndCameraTest, GridLinesAtAnyCoordinateAreBoundedAndOnHalfUnitsWhereTheyAreDrawn) {
    struct Case {
        engine::Vec3 at;
        float size;
        bool drawn;
    } cases[] = {
        {{1000.25f, -500, -10}, 5, true}, {{-3000000, 2000000, -10}, 5, true}, {{34000000, 0, -10}, 5, false},
        {{0, -17000000, -10}, 5, false},  {{0, 0, -10}, 1e9f, false},          {{1e30f, 1e30f, -10}, 5, false},
    };
    for (const Case& c : cases) {
        camera->gameObject().SetPosition(c.at);
        camera->orthographicSize = c.size;
        const auto lines = DrawGrid::Lines(*camera);
        EXPECT_EQ(!lines.empty(), c.drawn) << c.at.x << " " << c.at.y;
        EXPECT_LE(lines.size(), 4096u);
        for (const auto& [from, to] : lines) {
            const float v = from.x == to.x ? from.x : from.y;
            EXPECT_EQ(v - std::floor(v), 0.5f) << v;
        }
        if (c.drawn) {
            EXPECT_GE(lines.size(), 17u + 11u);  // 16 by 10 units of view
            EXPECT_LE(lines.size(), 18u + 12u);
        }
    }
}

TEST_F(GridAndCameraTest, SpaceReleasesFlipTheGridAndChangeBlockedSetsIt) {
    // The starting value is read, not assumed, so the flips are checked from either state.
    const bool before = grid->OnGrid;
    Frame([](engine::Input& in) { in.KeyDown("space"); });
    EXPECT_EQ(grid->OnGrid, before);  // a press alone changes nothing
    Frame([](engine::Input& in) { in.KeyUp("space"); });
    EXPECT_NE(grid->OnGrid, before);
    Frame([](engine::Input& in) { in.KeyDown("space"); });
    Frame([](engine::Input& in) { in.KeyUp("space"); });
    EXPECT_EQ(grid->OnGrid, before);
    // Setting the same value twice must leave the grid on; the second call may not undo the first.
    grid->ChangeBlocked(true);
    grid->ChangeBlocked(true);
    EXPECT_TRUE(grid->OnGrid);
}

TEST_F(GridAndCameraTest, RightDragMovesTheViewAgainstThePointerAndNothingElseDoes) {
    auto at = [&] { return camera->gameObject().position(); };
    Frame([](engine::Input& in) { in.Move({100, 100}); });  // first frame starts the components
    // Moving without the right button only remembers the pointer.
    Frame([](engine::Input& in) { in.Drag({300, 200}); });
    EXPECT_EQ(at().x, 0);
    // The pointer is remembered even without a drag. Otherwise the first dragged frame would
    // measure from an old position and the view would jump.
    EXPECT_EQ(mover->preMousePos.x, 300);
    // A held right button with a still pointer moves nothing.
    Frame([](engine::Input& in) { in.RightPress({300, 200}); });
    Frame([](engine::Input&) {});
    EXPECT_EQ(at().x, 0);
    EXPECT_EQ(at().y, 0);
    // 40 pixels right and 20 down at 0.1 s a frame: −d × 0.1 × 1.5, the screen's y pointing down.
    Frame([](engine::Input& in) { in.Drag({340, 220}); });
    // The button pressed at (300, 200) was never lifted, so the movement is measured from there:
    // 40 × 0.1 × 1.5 = 6 to the left and 20 × 0.1 × 1.5 = 3 up.
    EXPECT_NEAR(at().x, -6.0f, 1e-4);
    EXPECT_NEAR(at().y, 3.0f, 1e-4);
    EXPECT_EQ(at().z, -10);
}

// ---- debug progress controls ----

class DebugProgressTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseSmallCatalogue(assets);
        world.SetBuildOrder({"Menu"});
        world.SetSceneBuilder([](engine::World&, const std::string&) { return true; });
        world.LoadSceneNow("Menu");
        debug = world.CreateObject("DebugUI")->AddComponent<DebugUIManager>();
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : engine::AnalyticsService().Events<nlohmann::json>()) names.push_back(e["event"]);
        return names;
    }
    TempFolder assets{"debug"};
    DebugUIManager* debug = nullptr;
};

TEST_F(DebugProgressTest, StepClearStageWalksTheProgressOneStageAtATimeAndReloads) {
    // Nothing is stored yet, and that counts as stage 1-1: the event names the stage just cleared,
    // while the stored progress moves on to 12.
    debug->StepClearStage();
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 12);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"StageClear1-1"});
    EXPECT_TRUE(world.sceneLoadPending());
    // Ending the frame lets the pending reload happen. The test then works with a new component
    // and does not touch the old pointer again.
    world.EndFrame();
    debug = world.CreateObject("DebugUI")->AddComponent<DebugUIManager>();
    debug->StepClearStage();
    // Set 1 has only two stages, so the step after 12 goes to the first stage of set 2, not to 13.
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 21);
}

TEST_F(DebugProgressTest, AtTheLastStageStepClearChangesNothingAndAllClearSendsOnlyThatStage) {
    // With the last stage current there is nothing to step to: no event, no reload, no change.
    engine::Prefs().SetInt("Progress", 21);
    debug->StepClearStage();
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 21);
    EXPECT_TRUE(EventNames().empty());
    EXPECT_FALSE(world.sceneLoadPending());

    // Unlike the single step, this still sends the last stage's event and asks for a reload. The
    // search for a following stage fails once, which is the one log line expected below.
    debug->AllClearStage();
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 21);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"StageClear2-1"});
    EXPECT_EQ(CountLines("Invalid StageID or StageSet"), 1);
    EXPECT_EQ(DataManager::GetPlayStageData(), 21);
    EXPECT_TRUE(world.sceneLoadPending());
}

// Another panel on screen opens the frame's ImGui frame; the debug panel still shows only in a --debug run.
TEST_F(DebugProgressTest, ThePanelShowsOnlyInADebugRunWhateverElseIsOnScreen) {
    class OtherPanel : public engine::Component {
    public:
        const char* TypeName() const override { return "OtherPanel"; }
        unsigned Roles() const override { return kRoleGui; }
        void OnGUI() override {
            ImGui::Begin("Other");
            ImGui::End();
        }
    };
    world.CreateObject("Other")->AddComponent<OtherPanel>();
    auto shown = [&](bool debug) {
        Main::SetDebugControls(debug);
        world.input.BeginFrame();
        StepFrame(world, 1.0 / 60);
        const ImGuiWindow* window = ImGui::FindWindowByName("Debug: progress");
        return window && window->Active;
    };
    EXPECT_FALSE(shown(false));
    EXPECT_TRUE(shown(true));
    EXPECT_FALSE(shown(false));
}

TEST_F(DebugProgressTest, ResetAndSetProgressZeroGoBackToTheFirstStage) {
    engine::Prefs().SetInt("Progress", 21);
    // Despite the name the stored value becomes 11, the first stage, and no reload is requested.
    // ResetStageClear below stores the same value and does reload.
    world.CreateObject("c")->AddComponent<DebugController>()->SetProgressZero();
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 11);
    EXPECT_FALSE(world.sceneLoadPending());
    engine::Prefs().SetInt("Progress", 21);
    debug->ResetStageClear();
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 11);
    EXPECT_TRUE(world.sceneLoadPending());
}

// ---- the stage editor ----

class StageEditorTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseGameScenes();
        engine::Prefs().Open(dataDir.path().string());
    }
    StageEditor* OpenEditor() {
        world.LoadSceneNow("Edit");
        Step();
        return world.FindObjectOfType<StageEditor>();
    }
    // The pointer through the editor's camera: pressed on one world point, moved to another in a few frames,
    // released there (from == to: a click).
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        engine::Camera* camera = world.mainCamera();
        auto screen = [&](engine::Vec2 p) { return camera->WorldToScreenPoint({p.x, p.y, 0}); };
        Step([&](engine::Input& in) { in.Press(screen(from)); });
        for (int i = 1; i <= 3; ++i) Step([&](engine::Input& in) { in.Drag(screen(from + (to - from) * (i / 3.0f))); });
        Step([&](engine::Input& in) { in.Release(screen(to)); });
    }
    static int Index(const std::string& templateName) {
        const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
        return catalogue ? catalogue->IndexOf(templateName) : -1;
    }
    TempFolder dataDir{"editor"};
};

TEST_F(StageEditorTest, UndoAndRedoWalkEveryChangeBackToTheOpeningState) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // With snapping on, positions go to whole units: (-3.2, 0.4) is stored as -3 0 and (4.6, -1.4)
    // as 5 -1.
    editor->snap = true;
    editor->Place(Index("Player"), {-3.2f, 0.4f});
    engine::GameObject* rock = editor->Place(Index("Rock"), {2, 1});
    Step();
    editor->MoveTo(rock, {4.6f, -1.4f});
    // MoveTo alone leaves the move open; Commit closes it as one step of the history, so a drag
    // through many positions can be undone at once.
    editor->Commit();
    const std::string placed = editor->Code();
    EXPECT_EQ(placed, std::to_string(Index("Player")) + " -3 0 0\n" + std::to_string(Index("Rock")) + " 5 -1 0");
    editor->Delete(rock);
    Step();
    EXPECT_EQ(editor->Code(), std::to_string(Index("Player")) + " -3 0 0");

    // Four changes were made: two placements, a move and a deletion. Undoing them in reverse gives
    // the rock back at 5 -1, then at 2 1, then no rock, then an empty stage.
    const std::vector<std::string> expected = {
        placed, std::to_string(Index("Player")) + " -3 0 0\n" + std::to_string(Index("Rock")) + " 2 1 0",
        std::to_string(Index("Player")) + " -3 0 0", ""};
    for (const std::string& code : expected) {
        ASSERT_TRUE(editor->Undo());
        Step();
        EXPECT_EQ(editor->Code(), code);
    }
    EXPECT_FALSE(editor->Undo());
    // The redos run without a frame between them, so the editor must cope with several rebuilds in
    // a row. The last one repeats the deletion, which leaves the player alone.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(editor->Redo());
    Step();
    EXPECT_EQ(editor->Code(), std::to_string(Index("Player")) + " -3 0 0");
    EXPECT_FALSE(editor->Redo());
    // A change after an undo drops the redo steps.
    editor->Undo();
    editor->Place(Index("Wall"), {0, 0});
    EXPECT_FALSE(editor->CanRedo());
}

// With Snap on a click on a half-unit object selects it and changes nothing; a drag moves it onto whole units.
TEST_F(StageEditorTest, AClickSelectsAndOnlyADragMoves) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const std::string wall = std::to_string(Index("Wall"));
    ASSERT_TRUE(editor->Open({"half.txt", wall + " 0.5 0.5 0"}));
    Step();
    editor->snap = true;
    Drag({0.5f, 0.5f}, {0.5f, 0.5f});
    ASSERT_NE(editor->selected(), nullptr);
    EXPECT_EQ(editor->Code(), wall + " 0.5 0.5 0");
    ASSERT_TRUE(editor->Undo());  // the only step is the opening
    EXPECT_FALSE(editor->CanUndo());
    ASSERT_TRUE(editor->Redo());
    Step();
    Drag({0.5f, 0.5f}, {2.6f, 0.5f});
    EXPECT_EQ(editor->Code(), wall + " 3 1 0");
}

// The game builds at most four objects on one unit square; the editor keeps the author to that, so undo and
// redo give back exactly what was there.
TEST_F(StageEditorTest, AFifthObjectOnOneSquareIsRefusedAndUndoRedoKeepThePile) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->snap = true;
    for (int x = -2; x <= 2; ++x) ASSERT_NE(editor->Place(Index("Wall"), {x * 2.0f, -3}), nullptr);
    Step();
    for (int x = -2; x <= 2; ++x) Drag({x * 2.0f, -3}, {0, 2});
    const std::string piled = editor->Code();
    int onSpot = 0;
    for (const auto& child : editor->gameObject().children()) onSpot += child->position() == engine::Vec3{0, 2, 0};
    EXPECT_EQ(onSpot, 4);
    EXPECT_NE(editor->message.find("at most 4 objects"), std::string::npos) << editor->message;
    EXPECT_EQ(editor->Place(Index("Rock"), {0.2f, 2.2f}), nullptr);
    ASSERT_TRUE(editor->Undo());
    ASSERT_TRUE(editor->Redo());
    Step();
    EXPECT_EQ(editor->Code(), piled);
}

// Whatever the pointer reaches, a placed or moved object stays in the playable range, so the code the editor
// writes always builds.
TEST_F(StageEditorTest, PlacingAndMovingKeepToThePlayableRange) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    for (bool snap : {true, false}) {
        editor->snap = snap;
        engine::GameObject* rock = editor->Place(Index("Rock"), {5444044442.0f, -3.4e38f});
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->position(), (engine::Vec3{10000, -10000, 0}));
        editor->MoveTo(rock, {-1e9f, 12.5f});
        EXPECT_EQ(rock->position(), (engine::Vec3{-10000, snap ? 13.0f : 12.5f, 0}));
    }
}

TEST_F(StageEditorTest, ValidationNamesWhatTheGameCannotPlayAndKeepsASaveBack) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Validate(),
              std::vector<std::string>{"The stage is empty: the game cannot build a stage from nothing."});
    // A stage with problems is refused and no file is written, unless the second argument forces
    // the save.
    EXPECT_FALSE(editor->Save("empty"));
    EXPECT_FALSE(fs::exists(dataDir / "Data/StageData/empty.txt"));
    EXPECT_TRUE(editor->Save("empty", true));  // the author chose to save it anyway
    EXPECT_TRUE(fs::exists(dataDir / "Data/StageData/empty.txt"));

    editor->Place(Index("Rock"), {1, 1});
    const auto problems = editor->Validate();
    // The whole list is compared, so the order of the messages matters too.
    EXPECT_EQ(problems, (std::vector<std::string>{"There is no player: nothing can be played.",
                                                  "There is no clear hole: the stage can never be cleared."}));
    editor->Place(Index("Player"), {-2, 0});
    editor->Place(Index("ClearHole"), {3, 0});
    EXPECT_TRUE(editor->Validate().empty());
    // The stage has just been found valid, so the refusal is due to the name alone: it would lead
    // out of the stage folder.
    EXPECT_FALSE(editor->Save("../escape"));
    EXPECT_TRUE(editor->Save("mine"));
    EXPECT_EQ(ReadFile((dataDir / "Data/StageData/mine.txt").string()), editor->Code());
    // The validation's builder left the editing world alone.
    EXPECT_EQ(world.Find("Stage"), nullptr);
}

// Saving over a stage this editor did not write asks first; saving again under the name it just wrote does
// not. Opening a file takes its name for the next save.
TEST_F(StageEditorTest, ReplacingAStageOnDiskAsksFirst) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->Place(Index("Player"), {-2, 0});
    editor->Place(Index("ClearHole"), {3, 0});
    fs::create_directories(dataDir / "Data/StageData");
    std::ofstream(dataDir / "Data/StageData/theirs.txt") << "0 0 0 0";
    EXPECT_FALSE(editor->Save("theirs"));
    ASSERT_EQ(editor->problems.size(), 1u);
    EXPECT_EQ(editor->problems[0], "Data/StageData/theirs.txt already holds a stage: saving replaces it.");
    EXPECT_EQ(ReadFile((dataDir / "Data/StageData/theirs.txt").string()), "0 0 0 0");
    EXPECT_TRUE(editor->Save("theirs", true));
    editor->Place(Index("Rock"), {1, 1});
    EXPECT_TRUE(editor->Save("theirs"));  // written by this editor just now
    EXPECT_EQ(ReadFile((dataDir / "Data/StageData/theirs.txt").string()), editor->Code());
    EXPECT_TRUE(editor->OpenFile((dataDir / "Data/StageData/theirs.txt").string()));
    EXPECT_TRUE(editor->Save("mine"));
    EXPECT_TRUE(fs::exists(dataDir / "Data/StageData/mine.txt"));
}

TEST_F(StageEditorTest, ABadLineIsReportedWithItsLineAndTheLinesBeforeItStay) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // The second line has a letter where its y should be. Reading stops there, so the third line
    // is not placed either, although it is well formed.
    EXPECT_FALSE(editor->Open({"bad.txt", "0 0 0 0\n1 2 x 0\n3 1 1 0"}));
    Step();
    EXPECT_EQ(editor->Code(), "0 0 0 0");
    ASSERT_EQ(editor->problems.size(), 1u);
    EXPECT_NE(editor->problems[0].find("line 2"), std::string::npos) << editor->problems[0];
}

// A stage handed over on the command line is opened as "Open file" opens one: what was refused is listed (a
// bad line, a fifth object in one unit square, lines past 2,000), and a save asks before it writes the shorter
// stage.
TEST_F(StageEditorTest, LinesRefusedFromTheCommandLineAreShownAndASaveAsksFirst) {
    std::string many;
    for (int i = 0; i < 2001; ++i)
        many += std::to_string(Index("Wall")) + " " + std::to_string(i % 40) + " " + std::to_string(i / 40) + " 0\n";
    struct Case {
        std::string text;
        size_t problems;
    } cases[] = {
        {"0 0 0 0\n1 2 x 0\n3 1 1 0", 1},
        {"0 0 0 0\n1 3 3 0\n1 3 3 0\n1 3 3 0\n1 3 3 0\n1 3 3 0", 1},
        {many, 1},
        {"0 0 0 0\n1 2 2 0", 0},
    };
    for (const Case& c : cases) {
        if (engine::GameObject* root = world.FindWithTag(EncodeStage::kTag)) {  // a fresh editor for each
            world.Destroy(root);
            world.EndFrame();
        }
        DataManager::SetPlayStagecodeTextDirect({"cmd.txt", c.text});
        StageEditor* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->problems.size(), c.problems) << c.text.substr(0, 40) << "\n"
                                                       << nlohmann::json(editor->problems).dump();
        if (!c.problems) continue;
        EXPECT_NE(editor->message.find("without some of its lines"), std::string::npos) << editor->message;
        EXPECT_FALSE(editor->Save("cut"));
        EXPECT_FALSE(fs::exists(dataDir / "Data/StageData/cut.txt"));
        ASSERT_FALSE(editor->problems.empty());
        EXPECT_NE(editor->problems[0].find("cmd.txt were not loaded"), std::string::npos) << editor->problems[0];
        EXPECT_TRUE(editor->Save("cut", true));
        EXPECT_TRUE(fs::exists(dataDir / "Data/StageData/cut.txt"));
        fs::remove(dataDir / "Data/StageData/cut.txt");
    }
}

// "Open file" reads as the rest of the game reads files: a byte-order mark is skipped, a FIFO is refused at
// once (no writer ever comes), a folder or a missing file is named.
TEST_F(StageEditorTest, OpenFileReadsThroughTheGamesFileReader) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "bom.txt") << "\xEF\xBB\xBF"
                                       << "0 0 0 0\n1 2 2 0";
    ASSERT_EQ(mkfifo((dataDir / "fifo").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        bool opened;
        const char* said;
    } cases[] = {
        {dataDir / "bom.txt", true, "opened"},
        {dataDir / "fifo", false, "Not opened"},
        {dataDir, false, "Not opened"},
        {dataDir / "missing.txt", false, "is missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor->OpenFile(c.path.string()), c.opened) << c.path;
        EXPECT_NE(editor->message.find(c.said), std::string::npos) << editor->message;
    }
    Step();
    EXPECT_EQ(editor->Code(), "0 0 0 0\n1 2 2 0");
}

// Every shipped stage opened in the editor and encoded again gives its own lines back; a line without status
// values of a kind with status descriptions comes back with one 0 per description.
TEST_F(StageEditorTest, EveryShippedStageComesBackLineForLine) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const StageCodeData* stages = LoadStageCodeData();
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    ASSERT_TRUE(stages && catalogue);
    int checked = 0;
    for (size_t s = 0; s < stages->StageCodeText.size(); ++s)
        for (size_t n = 0; n < stages->StageCodeText[s].List.size(); ++n) {
            const TextResource& code = stages->StageCodeText[s].List[n];
            std::string expected;
            for (const std::string_view line : SplitStageLines(code.text)) {
                std::string want(line);
                // The editor writes lines without a carriage return, so one left over from a CRLF
                // file is dropped from the expected text.
                if (!want.empty() && want.back() == '\r') want.pop_back();
                StageCodeLine read;
                std::string error;
                // The line has to parse before its fields mean anything, and the index is checked
                // against the catalogue before it is used. For a kind with two descriptions, "5 1
                // 1 0" is expected back as "5 1 1 0 0 0".
                if (ParseStageLine(line, read, error) && read.status.empty() && read.objectIndex >= 0 &&
                    read.objectIndex < static_cast<int>(catalogue->objectList.size()))
                    for (size_t k = 0;
                         k < catalogue->objectList[static_cast<size_t>(read.objectIndex)].statusTagList.size(); ++k)
                        want += " 0";
                expected += (expected.empty() ? "" : "\n") + want;
            }
            ASSERT_TRUE(editor->Open(code)) << code.name;
            Step();
            EXPECT_EQ(editor->Code(), expected) << code.name;
            ++checked;
        }
    // Without this an empty stage list would pass, since the loops would compare nothing.
    EXPECT_GT(checked, 0);
}

// The checks: an object beyond the walls is named, one on a wall's outer half is not (the walls' shapes
// count, not their centres); a solve runs in a process of its own while the editor goes on, and a stage
// solved in fewer shots than its par is named.
TEST_F(StageEditorTest, LintNamesWhatLiesBeyondTheWallsAndASolveRunsBesideTheEditor) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->snap = false;
    for (int x = -3; x <= 3; ++x)
        editor->Place(Index("Wall"), {static_cast<float>(x), -2}),
            editor->Place(Index("Wall"), {static_cast<float>(x), 2});
    for (int y = -1; y <= 1; ++y)
        editor->Place(Index("Wall"), {-3, static_cast<float>(y)}),
            editor->Place(Index("Wall"), {3, static_cast<float>(y)});
    editor->Place(Index("Player"), {-2, 0});
    editor->Place(Index("ClearHole"), {2, 0});
    editor->Place(Index("Rock"), {3.4f, 1});  // on the outer half of the right wall
    editor->Place(Index("Rock"), {9, 0});
    Step();
    editor->Lint();
    EXPECT_TRUE(editor->problems.empty());
    ASSERT_EQ(editor->lint.size(), 1u);
    EXPECT_NE(editor->lint[0].find("at (9.00, 0.00) lies outside every wall"), std::string::npos) << editor->lint[0];

    // The same assets with stage 3-4's par raised above its fewest shots.
    const TempFolder assets("lint");
    fs::copy(RepoAssets(), assets, fs::copy_options::recursive);
    nlohmann::json catalogue = nlohmann::json::parse(ReadFile((assets / "Data" / "StageCode_Data.json").string()));
    catalogue["StageCodeText"][2]["Par"][3] = 9;
    std::ofstream(assets / "Data" / "StageCode_Data.json") << catalogue.dump(1);
    engine::Resources::SetRoot(assets.path().string());
    ASSERT_TRUE(editor->OpenStage(34));
    Step();
    editor->solverProgram = SWAPSHOT_BINARY;
    ASSERT_TRUE(editor->StartSolve()) << editor->message;
    EXPECT_TRUE(editor->solving());
    for (int i = 0; i < 6000 && editor->solving(); ++i) {
        Step();
        usleep(10000);
    }
    ASSERT_FALSE(editor->solving());
    const int shots = std::atoi(editor->solveReport.c_str() + std::string("solvable in ").size());
    ASSERT_GT(shots, 0) << editor->solveReport;
    ASSERT_LT(shots, 9) << editor->solveReport;
    ASSERT_EQ(editor->lint.size(), 1u);
    EXPECT_EQ(editor->lint[0], "stage 3-4 is cleared in " + std::to_string(shots) + " shot" + (shots == 1 ? "" : "s") +
                                   ", fewer than its par of 9: a shortcut; change the stage until its design is "
                                   "the shortest way");
    engine::Resources::SetRoot(RepoAssets());
    // A solve stopped half way leaves no verdict.
    ASSERT_TRUE(editor->OpenStage(53));
    ASSERT_TRUE(editor->StartSolve());
    editor->StopSolve();
    EXPECT_FALSE(editor->solving());
    EXPECT_TRUE(editor->solveReport.empty());
}

// A stage of the author's own (not one of the catalogue) keeps the solve's fewest shots as its par, under the
// record name My stages plays it by once it is saved.
TEST_F(StageEditorTest, ASolveOfAnOwnStageKeepsItsParForMyStages) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->Place(Index("Player"), {-3, 0});
    editor->Place(Index("ClearHole"), {3, 0});
    editor->Place(Index("Rock"), {3, 0});
    Step();
    editor->solverProgram = SWAPSHOT_BINARY;
    ASSERT_TRUE(editor->StartSolve()) << editor->message;
    for (int i = 0; i < 6000 && editor->solving(); ++i) {
        Step();
        usleep(10000);
    }
    ASSERT_FALSE(editor->solving());
    EXPECT_EQ(StageRecord::StoredPar(SavedStageRecordName(editor->Code())), 1) << editor->solveReport;
}

// Generate runs the game's generator beside the editor: the stage it finds for the seed replaces the stage
// as one step (undo gives the old one back byte for byte, redo the proposal), the seed moves on for the next
// press, and a search that finds nothing in its time, or one stopped half way, leaves the stage as it was.
TEST_F(StageEditorTest, GenerateReplacesTheStageWithTheSeedsProposalAsOneUndoableStep) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->Place(Index("Player"), {-2, 0});
    editor->Place(Index("Rock"), {1, 1});
    Step();
    const std::string before = editor->Code();
    auto waitForTheSearch = [&] {
        for (int i = 0; i < 6000 && editor->generating(); ++i) {
            Step();
            usleep(10000);
        }
        ASSERT_FALSE(editor->generating());
    };

    const TempFolder folder("generate");
    const GameRun run = RunGame("--generate --seed 8 --kinds Dog,Cat --out " + Quoted(folder / "8.txt"), folder);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string proposal = ReadFile(folder / "8.txt");

    editor->solverProgram = SWAPSHOT_BINARY;
    editor->generateSeed = 8;
    editor->generateKinds = {"Dog", "Cat"};
    ASSERT_TRUE(editor->StartGenerate()) << editor->message;
    EXPECT_TRUE(editor->generating());
    EXPECT_EQ(editor->generateSeed, 9u);
    waitForTheSearch();
    EXPECT_EQ(editor->Code(), proposal) << editor->message;
    EXPECT_NE(editor->message.find("seed 8"), std::string::npos) << editor->message;
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Code(), before);
    ASSERT_TRUE(editor->Redo());
    EXPECT_EQ(editor->Code(), proposal);
    EXPECT_FALSE(editor->CanRedo());

    // Nothing found in the time (blocks alone never make a stage need them): the author is told, and the stage
    // and its history stay.
    editor->generateSeconds = 0.2;
    editor->generateKinds = {"Block"};
    ASSERT_TRUE(editor->StartGenerate());
    waitForTheSearch();
    EXPECT_EQ(editor->message.rfind("Nothing found for seed 9", 0), 0u) << editor->message;
    EXPECT_EQ(editor->Code(), proposal);
    EXPECT_FALSE(editor->CanRedo());
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Code(), before);

    // Stopped half way: nothing arrives, however long the editor goes on.
    editor->generateSeconds = 30;
    ASSERT_TRUE(editor->StartGenerate());
    editor->StopGenerate();
    EXPECT_FALSE(editor->generating());
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(editor->Code(), before);
    EXPECT_TRUE(editor->CanRedo());

    // With no kind ticked there is nothing to build from.
    editor->generateKinds.clear();
    EXPECT_FALSE(editor->StartGenerate());
    EXPECT_FALSE(editor->generating());
}

// A stage with no walls at all is a finding, not "nothing found".
TEST_F(StageEditorTest, LintNamesAStageWithoutWalls) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->Place(Index("Player"), {-2, 0});
    editor->Place(Index("ClearHole"), {3, 0});
    Step();
    editor->Lint();
    EXPECT_TRUE(editor->problems.empty());
    EXPECT_EQ(editor->lint,
              std::vector<std::string>{"the stage has no walls: nothing holds the player or the shots on it"});
    EXPECT_EQ(editor->message, "Lint: see below.");
}

// ---- a whole session, as an author drives it ----

TEST(EditorSessionTest, AScriptedSessionPlacesSavesPlaysAndComesBackToTheSameStage) {
    const TempFolder dir("session");
    const GameRun run = RunGame("--headless --scene Edit --data-dir " + Quoted(dir / "data") + " --input " +
                                    Quoted(SWAPSHOT_TEST_DIR "/scripts/editor-session.txt") + " --screenshot " +
                                    Quoted(dir / "editor.png"),
                                dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json& dump = run.dump;
    EXPECT_EQ(dump["scene"], "Edit");
    std::vector<std::string> scenes;
    for (const auto& load : dump["scenesLoaded"]) scenes.push_back(load["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Edit", "DecodeStage", "Edit"}));
    // The trial reached the clear hole.
    int clears = 0;
    for (const auto& line : dump["log"]) clears += line == "Clear!!!!!!!!!";
    EXPECT_EQ(clears, 1);
    // The edit root came back with the four objects where the author left them (the rock dragged onto the hole,
    // undone, redone), and the saved file says the same.
    std::vector<std::string> placed;
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        if (path.rfind("EditRoot/", 0) == 0 && path.find('/', 9) == std::string::npos)
            placed.push_back(path.substr(9) + " " + std::to_string(static_cast<int>(o["x"].get<double>())) + " " +
                             std::to_string(static_cast<int>(o["y"].get<double>())) + (o["active"] ? "" : " inactive"));
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"Player -3 0", "Wall 0 3", "ClearHole 3 0", "Rock 3 0"}));
    EXPECT_EQ(dump["savedStages"]["mystage.txt"], "0 -3 0 0\n1 0 3 0\n3 3 0 0\n2 3 0 0");
    EXPECT_TRUE(fs::file_size(dir / "editor.png") > 0);
    fs::remove_all(dir);
}

// "Share" gives the stage's share code (refused for a stage with problems); "Open" takes a pasted code, or a
// link holding one, back to the same stage, and names what is wrong with a damaged one without touching the
// stage.
TEST_F(StageEditorTest, ShareAndOpenACodeRoundTripTheStage) {
    StageEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->Share());  // an empty stage has problems
    EXPECT_TRUE(editor->shared().empty());
    ASSERT_TRUE(editor->OpenStage(35));
    Step();
    const std::string stage = editor->Code();
    ASSERT_TRUE(editor->Share()) << editor->message;
    std::string decoded, error;
    ASSERT_TRUE(ShareCode::Decode(editor->shared(), decoded, error)) << error;
    EXPECT_EQ(decoded, stage);

    ASSERT_TRUE(editor->OpenStage(11));
    Step();
    const std::string first = editor->Code();
    ASSERT_NE(first, stage);
    const std::string damaged = editor->shared().substr(0, editor->shared().size() - 8);
    EXPECT_FALSE(editor->OpenPasted(damaged));
    EXPECT_NE(editor->message.find("Not opened: the share code is cut short"), std::string::npos) << editor->message;
    Step();
    EXPECT_EQ(editor->Code(), first);
    EXPECT_TRUE(editor->OpenPasted("  http://127.0.0.1:8765/?code=" + editor->shared() + "\n"));
    Step();
    EXPECT_EQ(editor->Code(), stage);
    EXPECT_TRUE(editor->Undo());
}

}  // namespace
}  // namespace swapshot::test
