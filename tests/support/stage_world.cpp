/*
 * Puts a test world into a known state and drives it frame by frame. SetUp registers the
 * components, points the assets at the repository and resets the run; a test may then switch to a
 * fixture folder or a small written catalogue, and TearDown undoes that because the assets root
 * outlives the test. Scene tests call UseGameScenes before Play, which picks the stage, loads the
 * scene and runs one frame. Probes record the calls the stage builder makes on them.
 */
#include "stage_world.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "app/game_components.h"
#include "app/step_frame.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"

namespace swapshot::test {

// The values are copied twice: into this probe's own record, and into the static one that shows
// the order across probes.
void StatsProbe::SetStats(std::span<const int> stats) {
    statsCalls.emplace_back(stats.begin(), stats.end());
    statsLog.emplace_back(stats.begin(), stats.end());
}

void StatsProbe::Init() {
    StageObject::Init();
    // The builder promises SetStats first; remember whether that held when Init came.
    statsBeforeInit = !statsCalls.empty();
    ++initCalls;
}

void RegisterTestComponents() {
    // SetUp comes here for each test, while the registry is shared by the whole process, so the
    // flag lets only the first call register.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameComponents();
    auto& r = engine::Registry::Get();
    r.Register<StatsProbe>("StatsProbe");
    r.Register<Ticker>("Ticker");
}

std::string RepoAssets() { return std::string(SWAPSHOT_SOURCE_DIR) + "/assets"; }

std::string FixturePath(const std::string& relative) {
    return std::string(SWAPSHOT_TEST_DIR) + "/fixtures/" + relative;
}

void StageWorldTest::SetUp() {
    RegisterTestComponents();
    engine::Resources::SetRoot(RepoAssets());
    engine::StartFreshRun();
    StatsProbe::statsLog.clear();
}

void StageWorldTest::TearDown() {
    world.time.timeScale = 1;
    engine::StartFreshRun();
    engine::Resources::SetRoot(RepoAssets());
}

bool HasLatinLetters(const std::string& text) {
    // Bytes of 0x80 and above belong to multi-byte UTF-8 characters and are excluded whatever the
    // locale says about them.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) && c < 0x80; });
}

bool HasJapaneseLetters(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length and its low bits start the code point; each following
        // byte adds six bits. For "あ", bytes E3 81 82, the length is 3 and the mask 0x0F leaves 3,
        // then 3 * 64 + 1 = 193 and 193 * 64 + 2 = 12354, or 0x3042, which is kana. The loop bound
        // keeps a character cut off at the end from reading past the text.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
        i += length;
        const bool kana = code >= 0x3040 && code <= 0x30FF, kanji = code >= 0x4E00 && code <= 0x9FFF;
        const bool wideLetter = (code >= 0xFF21 && code <= 0xFF3A) || (code >= 0xFF41 && code <= 0xFF5A);
        if (kana || kanji || wideLetter) return true;
    }
    return false;
}

void StageWorldTest::UseSmallCatalogue(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Data");
    std::filesystem::create_directories(folder / "stages");
    for (const char* name : {"a", "b", "c"})
        std::ofstream(folder / "stages" / (std::string(name) + ".txt")) << "0 0 0 0\n";
    std::ofstream(folder / "Data" / "StageCode_Data.json")
        << R"({"StageCodeText": [{"List": ["stages/a.txt", "stages/b.txt"]}, {"List": ["stages/c.txt"]}]})";
    // The root moves only after the files are written, so nothing is looked up in a half-made
    // catalogue.
    engine::Resources::SetRoot(folder.string());
}

void StageWorldTest::UseFixtureAssets(const std::string& folder) { engine::Resources::SetRoot(FixturePath(folder)); }

void StageWorldTest::Step(int frames) {
    // The empty function selects the other overload, which tests it before calling and so runs a
    // frame without input.
    for (int i = 0; i < frames; ++i) Step(std::function<void(engine::Input&)>(), kFrame);
}

void StageWorldTest::Step(const std::function<void(engine::Input&)>& input, double dt) {
    // Input has to be fed between BeginFrame and StepFrame to belong to the frame being stepped.
    world.input.BeginFrame();
    if (input) input(world.input);
    StepFrame(world, dt);
}

void StageWorldTest::UseGameScenes() {
    // Both stores are opened in memory before the world is prepared, which keeps tests off the
    // player's saved files.
    engine::Prefs().OpenInMemory();
    engine::AnalyticsService().OpenInMemory();
    PrepareGameWorld(world);
}

void StageWorldTest::Play(int stageID, int progress) {
    engine::Prefs().SetInt("Progress", progress);
    // The stage must be chosen before the scene loads. A failed assertion leaves only this helper,
    // so the scene is not loaded but the calling test goes on.
    ASSERT_TRUE(DataManager::SetPlayStageData(stageID));
    world.LoadSceneNow("DecodeStage");
    Step();
}

void PlayStageTest::SetUp() {
    // The base set-up comes first because it registers the components and resets the run that the
    // game scenes build on.
    StageWorldTest::SetUp();
    UseGameScenes();
    engine::Audio::Init(true);
}

engine::GameObject* StageWorldTest::MakeStageHolder() { return world.CreateObject("Stage"); }

std::vector<engine::GameObject*> StageWorldTest::Probes() const {
    std::vector<engine::GameObject*> out;
    world.Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (o.GetComponent<StatsProbe>()) out.push_back(const_cast<engine::GameObject*>(&o));
        return true;
    });
    return out;
}

}  // namespace swapshot::test
