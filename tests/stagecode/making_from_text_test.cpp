// The editor loader: inert copies of a stage code under the loader, in text order, each with its line's record.
#include "stagecode/making_from_text.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/physics.h"
#include "objects/target_status.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_object_data.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// Places a loader on an Editor object that already has one child, beside an empty stage holder.
// Tests can then see that old content is replaced and that nothing is filed under the stage.
class MakingFromTextTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseFixtureAssets("builder_assets");
        MakeStageHolder();
        editor = world.CreateObject("Editor");
        // Off the origin on purpose: a copy placed relative to its parent would show. The line "2
        // 1 1 4" must end at (1, 1), not at (5, -1).
        editor->SetPosition({4, -2, 0});
        old = world.CreateObject("Old", editor);
        loader = editor->AddComponent<MakingFromText>();
    }

    engine::GameObject* editor = nullptr;
    engine::GameObject* old = nullptr;
    MakingFromText* loader = nullptr;
};

TEST_F(MakingFromTextTest, CopiesEveryLineInTextOrderUnderTheLoaderWithItsRecord) {
    // Index 2 has two status descriptions, 1 has none, 4 is a NoParent entry; the editor ignores containers.
    EXPECT_EQ(loader->MakeFromCode({"edit.txt", "2 1 1 4\n0 -2 0.5 0 7 8\n1 3 3 2\n4 -6.25 0 0"}), 4);
    // Destruction is deferred: the old child is only marked here and leaves the list in the frame
    // below. The pointer must not be used after that frame.
    EXPECT_TRUE(old->IsDestroying());
    world.Frame(1.0f / 60);

    struct Expected {
        float x, y;
        std::vector<int> abilityID;
        int objectID, groupID;
    };
    // The columns are x, y, status values, index and group, not the order of the text. Index 2 has
    // two status descriptions and its line gives no values, so its record is filled with {0, 0}.
    // The rows stay in text order (2, 0, 1, 4), where the builder would sort them by index.
    const std::vector<Expected> expected = {
        {1, 1, {0, 0}, 2, 4}, {-2, 0.5f, {7, 8}, 0, 0}, {3, 3, {}, 1, 2}, {-6.25f, 0, {}, 4, 0}};
    ASSERT_EQ(editor->children().size(), expected.size()) << "the old child is gone at frame end";
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* copy = editor->children()[i].get();
        EXPECT_FLOAT_EQ(copy->position().x, expected[i].x);
        EXPECT_FLOAT_EQ(copy->position().y, expected[i].y);
        EXPECT_EQ(copy->position().z, 0.0f);
        auto* status = copy->GetComponent<TargetStatus>();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->abilityID, expected[i].abilityID);
        EXPECT_EQ(status->objectID, expected[i].objectID);
        EXPECT_EQ(status->groupID, expected[i].groupID);
        EXPECT_EQ(status->objecttemplate, "Probe");
    }
    // The first line has a kind and group for which the builder would create this container, so
    // its absence shows that the loader skips that step.
    EXPECT_EQ(world.Find("ButtonAndWalls4"), nullptr);
    EXPECT_TRUE(world.Find("Stage")->children().empty());
    // SetStats never ran, not even with an empty list.
    EXPECT_TRUE(StatsProbe::statsLog.empty());
}

TEST_F(MakingFromTextTest, CopiesNeitherActNorBlock) {
    ASSERT_EQ(loader->MakeFromCode({"edit.txt", "0 0 0 0"}), 1);
    // Taken from the back because the old child can still be at the front until a frame has run.
    // The two frames then let pending removals finish and give any behaviour left on the copy the
    // chance to act.
    engine::GameObject* copy = editor->children().back().get();
    world.Frame(1.0f / 60);
    world.Frame(1.0f / 60);

    EXPECT_EQ(copy->GetComponent<StatsProbe>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Ticker>(), nullptr);
    auto rootColliders = copy->GetComponents<engine::Collider2D>();
    ASSERT_EQ(rootColliders.size(), 2u);
    // The root keeps two colliders, but only as triggers, so they can still be touched without
    // blocking anything.
    for (auto* c : rootColliders) EXPECT_TRUE(c->isTrigger);

    // An active child loses its behaviours and its first collider only.
    engine::GameObject* arm = copy->FindChild("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetComponent<Ticker>(), nullptr);
    auto armColliders = arm->GetComponents<engine::Collider2D>();
    ASSERT_EQ(armColliders.size(), 1u);
    // The box is the collider expected to survive, so this also checks which one was removed and
    // not just how many are left.
    EXPECT_NE(dynamic_cast<engine::BoxCollider2D*>(armColliders[0]), nullptr);

    // An inactive child keeps everything.
    engine::GameObject* spare = copy->FindChild("Spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(spare->GetComponent<Ticker>(), nullptr);
    EXPECT_EQ(spare->GetComponents<engine::Collider2D>().size(), 1u);
}

TEST_F(MakingFromTextTest, StopsAtTheFirstMalformedLineKeepingEarlierCopies) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loader->MakeFromCode({"edit.txt", "0 1 1 0\n0 2 x 0\n0 3 3 0"}), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    world.Frame(1.0f / 60);
    ASSERT_EQ(editor->children().size(), 1u);
    EXPECT_FLOAT_EQ(editor->children()[0]->position().x, 1);
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_EQ(engine::Log::Lines()[0].rfind("DecodeStage: line 2: ", 0), 0u) << engine::Log::Lines()[0];
    EXPECT_EQ(err.rfind("edit.txt:2: ", 0), 0u) << err;
}

// The builder and the loader read a line through one reader: the same bad line gets the same report.
class SameWordingTest : public MakingFromTextTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SameWordingTest, TheLoaderReportsABadLineInTheBuildersWords) {
    const std::string text = std::string("0 1 1 0\n") + GetParam();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loader->MakeFromCode({"edit.txt", text}), 1);
    const std::string loaderErr = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    const std::string loaderLine = engine::Log::Lines()[0];

    // Without clearing, the loader's line would still be at index 0 and the comparison below would
    // match it with itself.
    engine::Log::Clear();
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    ASSERT_NE(catalogue, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DecodeStageScript::Build(world, *catalogue, {"edit.txt", text}), 1);
    const std::string builderErr = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_EQ(loaderLine, engine::Log::Lines()[0]);
    EXPECT_EQ(loaderErr, builderErr);
}

// Each index here is an integer and not below 0, because the builder reads all indices and sorts
// by them before it builds. A word as index, or -1, would make it stop with 0 objects where the
// loader has already made 1. With 0 or 8 the good line comes first in both.
INSTANTIATE_TEST_SUITE_P(BadLines, SameWordingTest, ::testing::Values("0 2 x 0", "0 2 2", "0 2 2 0 up", "8 3 3 0"));

}  // namespace
}  // namespace swapshot::test
