// The editor and its trial keep to their own room: every door in and out (the pause panel's Title and Stage
// select, "戻る", the title's editor button, Escape) leaves the world as a fresh entry of the room it leads to
// leaves it, in any order, again and again; and nothing of the editor or of a trial is carried out of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "app/game_components.h"
#include "app/step_frame.h"
#include "engine/analytics.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/run_state.h"
#include "engine/ui.h"
#include "menus/pause_panel.h"
#include "play/main.h"
#include "play/timer.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"
#include "tools/draw_grid.h"
#include "tools/open_editor_button.h"
#include "tools/stage_editor.h"

namespace swapshot::test {
namespace {

enum class Room { Edit, Trial, Title, Menu };
enum class Door { Play, Back, PauseTitle, PauseStageSelect, EditorButton, Escape };

const char* RoomName(Room r) {
    switch (r) {
        case Room::Edit:
            return "Edit";
        case Room::Trial:
            return "Trial";
        case Room::Title:
            return "Title";
        case Room::Menu:
            return "Menu";
    }
    return "?";
}

const char* DoorName(Door d) {
    switch (d) {
        case Door::Play:
            return "Play this stage";
        case Door::Back:
            return "戻る";
        case Door::PauseTitle:
            return "pause panel: Title";
        case Door::PauseStageSelect:
            return "pause panel: Stage select";
        case Door::EditorButton:
            return "the title's editor button";
        case Door::Escape:
            return "Escape";
    }
    return "?";
}

// The doors out of each room and the room each leads to.
const std::map<Room, std::vector<std::pair<Door, Room>>> kDoors = {
    {Room::Edit,
     {{Door::Play, Room::Trial},
      {Door::PauseTitle, Room::Title},
      {Door::PauseStageSelect, Room::Menu},
      {Door::Escape, Room::Edit}}},
    {Room::Trial,
     {{Door::Back, Room::Edit},
      {Door::PauseTitle, Room::Title},
      {Door::PauseStageSelect, Room::Menu},
      {Door::Escape, Room::Trial}}},
    {Room::Title,
     {{Door::EditorButton, Room::Edit}, {Door::PauseStageSelect, Room::Menu}, {Door::Escape, Room::Title}}},
    {Room::Menu, {{Door::PauseTitle, Room::Title}, {Door::Escape, Room::Menu}}},
};

// A world run as the game runs it: the game's scenes, the pause panel, one frame at a time.
class Game {
public:
    Game() {
        engine::StartFreshRun();
        PrepareGameWorld(world);
    }
    ~Game() { engine::ResetRunState(); }

    void Frame(const std::function<void(engine::Input&)>& input = {}) {
        world.input.BeginFrame();
        if (input) input(world.input);
        StepFrame(world, 1.0 / 60, 1.0 / 60, nullptr, 0, 0, &pause);
    }
    void Tap(engine::Vec2 at) {
        Frame([&](engine::Input& in) { in.Press(at); });
        Frame([&](engine::Input& in) { in.Release(at); });
    }
    static engine::Vec2 Centre(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    void Key(const std::string& name) {
        Frame([&](engine::Input& in) { in.KeyDown(name); });
        Frame([&](engine::Input& in) { in.KeyUp(name); });
    }
    // Steps until the scene load the door asked for is done, then a few frames more.
    void Settle() {
        for (int i = 0; i < 5 && world.sceneLoadPending(); ++i) Frame();
        for (int i = 0; i < 30; ++i) Frame();
    }

    void Walk(Door door) {
        switch (door) {
            case Door::Play:
                if (auto* editor = world.FindObjectOfType<StageEditor>()) editor->Trial(true);
                break;
            case Door::Back:
                Tap({35, 25});
                break;
            case Door::PauseTitle:
            case Door::PauseStageSelect:
                Tap(Centre(PausePanel::PauseButtonRect(world)));
                ASSERT_TRUE(pause.open()) << "the pause button opened no panel in " << world.activeSceneName();
                Tap(Centre(PausePanel::ControlRect(
                    world, door == Door::PauseTitle ? PausePanel::Control::Title : PausePanel::Control::StageSelect)));
                break;
            case Door::EditorButton: {
                auto* entry = world.FindObjectOfType<OpenEditorButton>();
                ASSERT_NE(entry, nullptr);
                auto* button = entry->gameObject().GetComponent<engine::UIButton>();
                ASSERT_NE(button, nullptr);
                Tap(Centre(button->PixelRect()));
                break;
            }
            case Door::Escape:
                Key("escape");
                if (world.activeSceneName() == "Edit") {
                    EXPECT_FALSE(pause.open()) << "Escape is the editor's own";
                }
                if (pause.open()) Key("escape");  // outside the editor Escape opens the pause panel; again closes it
                EXPECT_FALSE(pause.open());
                break;
        }
        Settle();
    }

    // What a room's entry leaves: the scene, its tree (names, switches, components), the camera, time, the
    // input still held, the preferences.
    nlohmann::json State() const {
        nlohmann::json j;
        j["scene"] = world.activeSceneName();
        nlohmann::json tree = nlohmann::json::array();
        world.Walk([&](const engine::GameObject& o) {
            if (o.IsDestroying()) return false;
            // The music, the sounds and the play-time counter live for the whole run, whatever came first.
            if (!o.parent() && o.keptAcrossLoads() &&
                (o.name == "BGMSource" || o.name == "SESource" || o.name == "TimeCounter"))
                return false;
            nlohmann::json types = nlohmann::json::array();
            for (auto& c : o.components()) types.push_back(c->TypeName());
            tree.push_back({o.Path(), o.activeSelf(), types});
            return true;
        });
        // Objects kept across loads come first, those of the scene after them: the order of roots says nothing.
        std::stable_sort(tree.begin(), tree.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
        j["tree"] = tree;
        if (const engine::Camera* camera = world.mainCamera()) {
            const engine::Vec3 p = camera->gameObject().position();
            j["camera"] = {camera->gameObject().Path(), p.x, p.y, p.z, camera->orthographicSize};
        }
        j["timeScale"] = world.time.timeScale;
        j["input"] = {world.input.pointerHeld, world.input.rightHeld, world.input.keysHeld};
        j["pauseOpen"] = pause.open();
        j["prefs"] = engine::Prefs().ToJson<nlohmann::json>();
        j["prefs"].erase("elapsedTime");  // the play-time counter adds up every second of the run
        return j;
    }

    engine::World world;
    PausePanel pause;
};

// Stage 12 in the editor, as `--scene Edit --stage 12` opens it.
void EnterEditor(Game& game) {
    DataManager::SetPlayStageData(12);
    game.world.LoadSceneNow("Edit");
    game.Settle();
}

// The camera looks over the title world the first time a run shows it, never again.
void SpendFirstTitle(Game& game) {
    game.world.LoadSceneNow("Title");
    game.Settle();
}

// A room entered by its plainest way in a fresh run.
nlohmann::json FreshEntry(Room room) {
    Game game;
    EnterEditor(game);
    if (room == Room::Trial) game.Walk(Door::Play);
    if (room == Room::Title || room == Room::Menu) {
        // The title as a run shows it once its first look over the title world is done, and the stage select
        // the title's pause panel leads to.
        SpendFirstTitle(game);
        game.world.LoadSceneNow("Title");
        game.Settle();
        if (room == Room::Menu) game.Walk(Door::PauseStageSelect);
    }
    return game.State();
}

// What differs from a fresh entry, readably: the objects only one of them has, then the rest.
std::string Difference(nlohmann::json now, nlohmann::json fresh) {
    std::string out;
    std::multiset<std::string> a, b;
    for (const auto& node : now["tree"]) a.insert(node.dump());
    for (const auto& node : fresh["tree"]) b.insert(node.dump());
    for (const auto& node : a)
        if (!b.count(node)) out += "  only now:   " + node + "\n";
    for (const auto& node : b)
        if (!a.count(node)) out += "  only fresh: " + node + "\n";
    now.erase("tree");
    fresh.erase("tree");
    return out + "  the rest, as a fresh entry would change it: " + nlohmann::json::diff(now, fresh).dump();
}

class EditorDoorsTest : public StageWorldTest {};

TEST_F(EditorDoorsTest, EveryDoorInAnyOrderLeavesEachRoomAsAFreshEntryDoes) {
    std::map<Room, nlohmann::json> fresh;
    for (Room room : {Room::Edit, Room::Trial, Room::Title, Room::Menu}) fresh[room] = FreshEntry(room);
    // Outside the editor nothing of it is left.
    for (Room room : {Room::Title, Room::Menu})
        for (const auto& node : fresh[room]["tree"]) {
            const std::string path = node[0];
            EXPECT_TRUE(path.rfind("EditRoot", 0) != 0 && path.rfind("trialObject", 0) != 0) << path;
        }

    Game game;
    SpendFirstTitle(game);
    EnterEditor(game);
    ASSERT_EQ(game.State(), fresh[Room::Edit]) << Difference(game.State(), fresh[Room::Edit]);
    std::mt19937 random(24);
    std::map<Door, int> taken;
    Room room = Room::Edit;
    std::string path = "Edit";
    auto enough = [&] {
        for (Door d :
             {Door::Play, Door::Back, Door::PauseTitle, Door::PauseStageSelect, Door::EditorButton, Door::Escape})
            if (taken[d] < 50) return false;
        return true;
    };
    for (int step = 0; step < 2000 && !enough(); ++step) {
        // A random door of the room, among those still short of 50 walks when there are any.
        std::vector<std::pair<Door, Room>> doors;
        for (const auto& d : kDoors.at(room))
            if (taken[d.first] < 50) doors.push_back(d);
        if (doors.empty()) doors = kDoors.at(room);
        const auto [door, next] = doors[random() % doors.size()];
        game.Walk(door);
        ++taken[door];
        path += std::string(" → ") + DoorName(door) + " → " + RoomName(next);
        nlohmann::json now = game.State(), want = fresh[next];
        if (next == room) {
            // Escape keeps to the room; a trial's camera goes on with its own look at the stage meanwhile.
            now.erase("camera");
            want.erase("camera");
        }
        ASSERT_EQ(now, want) << "after " << path << "\n" << Difference(now, want);
        room = next;
    }
    EXPECT_TRUE(enough());
}

// In the editor Escape deselects and goes back to "Select and move", and Space shows or hides the grid; the
// debug pause keeps Space for the stages.
TEST_F(EditorDoorsTest, InTheEditorEscapeAndSpaceAreTheEditorsKeys) {
    Game game;
    Main::SetDebugControls(true);
    engine::GameObject* debug = game.world.CreateObject("DebugControls");  // as a --debug run has it
    debug->DontDestroyOnLoad();
    debug->AddComponent<Timer>();
    EnterEditor(game);
    auto* editor = game.world.FindObjectOfType<StageEditor>();
    auto* grid = game.world.FindObjectOfType<DrawGrid>();
    ASSERT_TRUE(editor && grid && !editor->gameObject().children().empty());
    editor->Select(editor->gameObject().children().front().get());
    editor->paletteIndex = 2;
    game.Key("escape");
    EXPECT_FALSE(game.pause.open());
    EXPECT_EQ(editor->selected(), nullptr);
    EXPECT_EQ(editor->paletteIndex, -1);
    const bool shown = grid->OnGrid;
    game.Key("space");
    EXPECT_NE(grid->OnGrid, shown);
    EXPECT_EQ(game.world.time.timeScale, 1);
    // In a stage Space is the debug pause, and Escape the pause panel.
    game.Walk(Door::Play);
    game.Key("space");
    EXPECT_EQ(game.world.time.timeScale, 0);
    game.Key("escape");
    EXPECT_TRUE(game.pause.open());
}

}  // namespace
}  // namespace swapshot::test
