// The play-scene builder: line order, containers, status values, coordinates, the choice of stage code,
// and how a malformed stage code stops the build.
#include "stagecode/decode_stage_script.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/resources.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_object_data.h"
#include "stagecode/trial_code.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// The fixture catalogue (tests/fixtures/builder_assets): every entry is a Probe unless noted.
//   0 Items · 1 ButtonAndWalls+id · 2 ButtonAndWalls+id (two status descriptions) · 3 walls+id
//   4 NoParent · 5 Enemies (no container template) · 6 Reflections (tag names nothing) · 7 Plain (no stage object)
class BuilderTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseFixtureAssets("builder_assets");
        engine::LoadError error;
        catalogue = LoadStageObjectData("Data/StageObjectData", &error);
        ASSERT_NE(catalogue, nullptr) << error.ToString();
        stage = MakeStageHolder();
    }
    int Build(const std::string& text) { return DecodeStageScript::Build(world, *catalogue, {"fixture.txt", text}); }
    static std::vector<std::string> ChildNames(const engine::GameObject* o) {
        std::vector<std::string> names;
        for (auto& c : o->children()) names.push_back(c->name);
        return names;
    }
    static std::vector<float> ChildXs(const engine::GameObject* o) {
        std::vector<float> xs;
        for (auto& c : o->children()) xs.push_back(c->position().x);
        return xs;
    }

    const StageObjectData* catalogue = nullptr;
    engine::GameObject* stage = nullptr;
};

TEST_F(BuilderTest, CreatesLinesByAscendingIndexAndKeepsTextOrderForEqualIndices) {
    // Entries 1 and 2 share container ButtonAndWalls4, so sibling order shows creation order. Enough
    // lines that an unstable sort would show.
    std::string text;
    std::vector<float> expected, later;
    for (int i = 0; i < 40; ++i) {
        const int index = i % 2 ? 1 : 2;
        text += (i ? "\n" : "") + std::to_string(index) + " " + std::to_string(i) + " 0 4";
        (index == 1 ? expected : later).push_back(static_cast<float>(i));
    }
    expected.insert(expected.end(), later.begin(), later.end());
    EXPECT_EQ(Build(text), 40);
    engine::GameObject* container = world.Find("ButtonAndWalls4");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(ChildXs(container), expected);
}

TEST_F(BuilderTest, HandsEveryLineItsStatusValuesBeforeInit) {
    EXPECT_EQ(Build("0 1 1 0\n0 2 2 0 5 -3 0"), 2);
    auto probes = Probes();
    ASSERT_EQ(probes.size(), 2u);
    auto* four = probes[0]->GetComponent<StatsProbe>();
    auto* seven = probes[1]->GetComponent<StatsProbe>();
    // A line of exactly four fields still gets its (empty) call.
    EXPECT_EQ(four->statsCalls, (std::vector<std::vector<int>>{{}}));
    EXPECT_EQ(seven->statsCalls, (std::vector<std::vector<int>>{{5, -3, 0}}));
    EXPECT_EQ(four->initCalls, 0);
    world.Frame(1.0f / 60);
    EXPECT_EQ(four->initCalls, 1);
    EXPECT_TRUE(four->statsBeforeInit);
    EXPECT_TRUE(seven->statsBeforeInit);
}

TEST_F(BuilderTest, FilesObjectsIntoContainersPerKindAndGroup) {
    EXPECT_EQ(Build("1 0 0 1\n1 1 0 2\n2 2 0 1\n3 3 0 1\n4 4 0 9\n0 5 0 3"), 6);
    // Group ids split one kind; another entry with the same kind and group shares; another kind never does;
    // an entry without haveID ignores its group id. Index 0 comes first, so its container does too.
    EXPECT_EQ(ChildNames(stage), (std::vector<std::string>{"Items", "ButtonAndWalls1", "ButtonAndWalls2", "walls1"}));
    EXPECT_EQ(ChildXs(world.Find("ButtonAndWalls1")), (std::vector<float>{0, 2}));
    EXPECT_EQ(ChildXs(world.Find("ButtonAndWalls2")), (std::vector<float>{1}));
    EXPECT_EQ(ChildXs(world.Find("walls1")), (std::vector<float>{3}));
    EXPECT_EQ(ChildXs(world.Find("Items")), (std::vector<float>{5}));
    // NoParent wins over haveID: a scene root.
    auto probes = Probes();
    auto root = std::find_if(probes.begin(), probes.end(), [](auto* p) { return p->position().x == 4; });
    ASSERT_NE(root, probes.end());
    EXPECT_EQ((*root)->parent(), nullptr);
}

TEST_F(BuilderTest, UsesAContainerAlreadyInTheScene) {
    engine::GameObject* items = world.CreateObject("Items");
    items->SetPosition({3, -2, 0});
    engine::GameObject* group = world.CreateObject("ButtonAndWalls5");
    EXPECT_EQ(Build("0 1 1 0\n1 2 2 5"), 2);
    EXPECT_TRUE(stage->children().empty());
    ASSERT_EQ(items->children().size(), 1u);
    ASSERT_EQ(group->children().size(), 1u);
    // The container's own placement does not shift the object.
    EXPECT_FLOAT_EQ(items->children()[0]->position().x, 1);
    EXPECT_FLOAT_EQ(items->children()[0]->position().y, 1);
}

TEST_F(BuilderTest, CarriageReturnLineEndsReadLikeLineFeeds) {
    EXPECT_EQ(Build("0 1 1 0\r\n0 2 2 0 7\r\n0 3 3 0"), 3);
    EXPECT_EQ(StatsProbe::statsLog, (std::vector<std::vector<int>>{{}, {7}, {}}));
    EXPECT_EQ(ChildXs(world.Find("Items")), (std::vector<float>{1, 2, 3}));
}

TEST_F(BuilderTest, PlacesNegativeAndFractionalCoordinatesExactlyAtZeroDepth) {
    // The template root sits at (0.5, 0.5, 3) locally; the line's position replaces it.
    const std::vector<std::pair<std::string, std::pair<float, float>>> cases = {
        {"-7.5 0.1", {-7.5f, 0.1f}}, {"-0.25 1E-05", {-0.25f, 1e-05f}}, {"9999.5 -3", {9999.5f, -3.0f}}};
    std::string text;
    for (auto& [fields, expected] : cases) text += (text.empty() ? "" : "\n") + ("0 " + fields + " 0");
    ASSERT_EQ(Build(text), 3);
    auto probes = Probes();
    ASSERT_EQ(probes.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(probes[i]->position().x, cases[i].second.first);
        EXPECT_EQ(probes[i]->position().y, cases[i].second.second);
        EXPECT_EQ(probes[i]->position().z, 0.0f);
    }
}

// ---- malformed stage codes ----

struct BadCode {
    const char* name;
    const char* text;
    int built;         // objects that stay
    int line;          // line named in the report
    const char* what;  // text the message holds
};

void PrintTo(const BadCode& c, std::ostream* os) { *os << c.name; }

class BuilderFailureTest : public BuilderTest, public ::testing::WithParamInterface<BadCode> {};

TEST_P(BuilderFailureTest, StopsAtTheBadLineAndReportsItInTheLogAndOnStderr) {
    const BadCode& c = GetParam();
    ::testing::internal::CaptureStderr();
    const int built = Build(c.text);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(built, c.built);
    EXPECT_EQ(static_cast<int>(Probes().size()), c.built);
    if (c.built == 0) {
        EXPECT_TRUE(stage->children().empty()) << "no container before the first object";
    }

    const auto& log = engine::Log::Lines();
    ASSERT_EQ(log.size(), 1u);
    const std::string prefix = "DecodeStage: line " + std::to_string(c.line) + ": ";
    ASSERT_EQ(log[0].rfind(prefix, 0), 0u) << log[0];
    const std::string message = log[0].substr(prefix.size());
    EXPECT_NE(message.find(c.what), std::string::npos) << message;
    EXPECT_EQ(err, "fixture.txt:" + std::to_string(c.line) + ": " + message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderFailureTest,
                         ::testing::Values(
                             // The sort keys are read before anything is built: one bad key and nothing exists.
                             BadCode{"WordAsIndex", "0 1 1 0\nx 2 2 0", 0, 2, "\"x\""},
                             BadCode{"FractionalIndex", "0 1 1 0\n1.5 2 2 0", 0, 2, "\"1.5\""},
                             BadCode{"EmptyLineInside", "0 1 1 0\n\n0 2 2 0", 0, 2, "not an integer"},
                             BadCode{"TrailingLineFeed", "0 1 1 0\n0 2 2 0\n", 0, 3, "the text ends with a line break"},
                             BadCode{"EmptyText", "", 0, 1, "not an integer"},
                             // Later problems stop at their line; what came before stays.
                             BadCode{"ThreeFields", "0 1 1 0\n0 2 2\n0 3 3 0", 1, 2, "at least 4 fields"},
                             BadCode{"DoubleSpace", "0 1 1 0\n0 2  2 0\n0 3 3 0", 1, 2, "y \"\""},
                             BadCode{"TrailingSpace", "0 1 1 0\n0 2 2 0 \n0 3 3 0", 1, 2, "status value \"\""},
                             BadCode{"WordAsX", "0 1 1 0\n0 two 2 0\n0 3 3 0", 1, 2, "x \"two\""},
                             BadCode{"FractionalGroup", "0 1 1 0\n0 2 2 1.5", 1, 2, "group id \"1.5\""},
                             BadCode{"WordAsStatus", "0 1 1 0\n0 2 2 0 4 up", 1, 2, "status value \"up\""},
                             // Places beyond the playable range, where the physics would fail.
                             BadCode{"FarX", "0 1 1 0\n0 1e9 0 0\n0 3 5 0", 1, 2, "(1E+09, 0) is outside the playable"},
                             BadCode{"FarY", "0 1 1 0\n0 0 -3.4e38 0", 1, 2, "(0, -3.4E+38) is outside the playable"},
                             BadCode{"JustBeyond", "0 10000 -10000 0\n0 10000.01 0 0", 1, 2, "range, -10000 to 10000"},
                             BadCode{"IndexPastTheCatalogue", "0 1 1 0\n0 2 2 0\n8 3 3 0", 2, 3, "object index 8"},
                             BadCode{"NegativeIndexSortsFirst", "0 1 1 0\n-1 2 2 0", 0, 2, "object index -1"},
                             BadCode{"MissingContainerTemplate", "0 1 1 0\n5 2 2 0\n0 3 3 0", 2, 2, "Prefab/Enemies"},
                             BadCode{"ContainerTagNamesNothing", "0 1 1 0\n6 2 2 0", 1, 2, "NoSuchHolder"},
                             BadCode{"TemplateWithoutStageObject", "0 1 1 0\n7 2 2 0", 1, 2, "no stage object"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- which stage code the play scene builds ----

TEST_F(BuilderTest, TrialCodeWinsOverTheCurrentStage) {
    DataManager::SetPlayStagecodeTextDirect({"current.txt", "0 9 9 0"});
    engine::GameObject* trial = world.CreateObject("Trial");
    trial->tag = "trialTag";
    trial->AddComponent<TrialCode>()->encodetext = "0 1 2 0";
    EXPECT_EQ(DecodeStageScript::ChooseStageCode(world).text, "0 1 2 0");
    world.Destroy(trial);
    world.Frame(1.0f / 60);
    EXPECT_EQ(DecodeStageScript::ChooseStageCode(world).text, "0 9 9 0");
}

TEST_F(BuilderTest, WithoutAChosenStageTheFirstStageOfTheFirstSetIsBuilt) {
    const TextResource code = DecodeStageScript::ChooseStageCode(world);
    EXPECT_EQ(code.text, ReadFile(FixturePath("builder_assets/stages/first.txt")));
    EXPECT_EQ(DataManager::GetPlayStageData(), 0);
    EXPECT_FALSE(DataManager::GetPlayStagecodeText().has_value());
}

// A stage code of any content builds within bounds: objects piled on one spot past four are refused, each
// with its line, and so are the lines past the cap; the rest of the code is still built.
TEST_F(BuilderTest, RefusesPilesAndLinesPastTheCapWithALogLine) {
    struct Case {
        const char* name;
        std::string text;
        int built;
        std::string firstRefusal;
    };
    std::string pile, spread, tooLong;
    for (int i = 0; i < 1500; ++i) pile += (i ? "\n" : "") + std::string(i % 2 ? "0 2.1 -1.1 0" : "0 2.3 -1.2 0");
    for (int i = 0; i < 6; ++i)
        spread += (i ? "\n" : "") + std::string("0 ") + std::to_string(i % 2 ? 0.9f : 1.1f) + " 0 0";
    for (int i = 0; i < 2100; ++i) tooLong += (i ? "\n" : "") + std::string("0 ") + std::to_string(i) + " 0 0";
    const std::vector<Case> cases = {
        {"1500 on one spot", pile, 4, "DecodeStage: line 5: refused: more than 4 objects piled on one spot"},
        {"neighbouring spots", spread, 6, ""},
        {"2100 lines", tooLong, 2000, "DecodeStage: line 2001: refused: a stage code holds at most 2000 lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        EXPECT_EQ(Build(c.text), c.built);
        const auto& log = engine::Log::Lines();
        if (c.firstRefusal.empty()) {
            EXPECT_TRUE(log.empty());
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].rfind(c.firstRefusal, 0), 0u) << log[0];
        }
    }
}

}  // namespace
}  // namespace swapshot::test
