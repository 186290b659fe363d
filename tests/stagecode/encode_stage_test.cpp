// The encoder: the edit root's children back to a stage code, the file it writes, and the names it refuses.
#include "stagecode/encode_stage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/prefs.h"
#include "objects/target_status.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

class EncodeStageTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        engine::Prefs().Open(dataDir.string());
        engine::GameObject* root = world.CreateObject("EditRoot");
        root->tag = EncodeStage::kTag;
        encoder = root->AddComponent<EncodeStage>();
    }
    engine::GameObject* Child(int objectID, float x, float y, int groupID, std::vector<int> status) {
        engine::GameObject* child = world.CreateObject("placed", &encoder->gameObject());
        auto* record = child->AddComponent<TargetStatus>();
        record->objectID = objectID;
        record->groupID = groupID;
        record->abilityID = std::move(status);
        child->SetPosition({x, y, 0});
        return child;
    }
    // Every file under the data folder, as paths relative to it.
    std::vector<std::string> FilesWritten() const {
        std::vector<std::string> files;
        if (fs::exists(dataDir))
            for (const auto& e : fs::recursive_directory_iterator(dataDir))
                if (e.is_regular_file()) files.push_back(fs::relative(e.path(), dataDir).string());
        return files;
    }

    TempFolder dataDir{"encode"};
    EncodeStage* encoder = nullptr;
};

TEST_F(EncodeStageTest, WritesEachActiveChildAsOneLineInTheGeneralNumberForm) {
    Child(5, 2, -3, 0, {1, 0});
    Child(1, 0.5f, 1E-05f, 3, {});
    Child(2, 9, 9, 0, {})->SetActive(false);  // inactive children are left out
    Child(0, -2.5f, 12345678, 0, {7});
    // Lines keep child order (5, 1, 0) and are not sorted by index. Floats carry at most seven
    // significant digits, so 12345678 becomes 1.234568E+07. There is no line break at the end,
    // which the builder would reject.
    EXPECT_EQ(encoder->CreateStageCode(), "5 2 -3 0 1 0\n1 0.5 1E-05 3\n0 -2.5 1.234568E+07 0 7");
}

TEST_F(EncodeStageTest, AnEmptyRootGivesTheEmptyTextAndAnEmptyNameWritesTestTxtInANewFolder) {
    // The result is an optional: an empty root yields a present but empty text, which differs from
    // the missing value a failure gives.
    EXPECT_EQ(encoder->CreateStageCode(), "");
    ASSERT_FALSE(fs::exists(dataDir / "Data" / "StageData"));
    std::string message;
    ASSERT_TRUE(encoder->CreateStageCode("", &message)) << message;
    EXPECT_EQ(FilesWritten(), std::vector<std::string>{"Data/StageData/test.txt"});
    EXPECT_EQ(ReadFile((dataDir / "Data/StageData/test.txt").string()), "");
    // Saving again replaces the file whole.
    Child(3, 1, 2, 0, {});
    ASSERT_TRUE(encoder->CreateStageCode("", &message));
    EXPECT_EQ(ReadFile((dataDir / "Data/StageData/test.txt").string()), "3 1 2 0");
}

TEST_F(EncodeStageTest, AChildWithoutItsRecordStopsTheCodeAndWritesNothing) {
    Child(1, 0, 0, 0, {});
    // The stray child comes after a valid one, so a partly built code must be dropped as a whole,
    // not returned or saved up to that point.
    world.CreateObject("stray", &encoder->gameObject());
    EXPECT_FALSE(encoder->CreateStageCode().has_value());
    EXPECT_FALSE(encoder->CreateStageCode("x"));
    EXPECT_TRUE(FilesWritten().empty());
    EXPECT_FALSE(engine::Log::Lines().empty());
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Also names two of which would be one file (characters beyond U+FFFF, which the text field turns into U+FFFD)
// and names that are not UTF-8; the length counts characters.
TEST_F(EncodeStageTest, NamesThatWouldLeaveTheStageFolderAreRefusedAndWriteNothing) {
    Child(1, 0, 0, 0, {});
    for (const std::string& name :
         std::vector<std::string>{"../../x", "/tmp/x", "a/b", ".hidden", "a\\b", "..", "tab\there",
                                  std::string(EncodeStage::kMaxFileNameLength + 1, 'a'), "lv\U0001F600", "lv\U0001F3AE",
                                  "lv\uFFFD", "lv\xFF", "lv\xE3\x81", "\xC0\xAF", Repeat("あ", 65)}) {
        std::string message;
        EXPECT_FALSE(encoder->CreateStageCode(name, &message)) << name;
        EXPECT_NE(message.find("not saved"), std::string::npos) << name << ": " << message;
    }
    EXPECT_TRUE(FilesWritten().empty());
    // Names an author would type are fine, Japanese ones included.
    std::string reason;
    for (const std::string& name :
         std::vector<std::string>{"my stage", "stage-2", "ステージ", std::string(EncodeStage::kMaxFileNameLength, 'a'),
                                  Repeat("あ", 22), Repeat("あ", 64)})
        EXPECT_TRUE(EncodeStage::IsSafeFileName(name, reason)) << name << ": " << reason;
}

// Links planted at the stage file and at the names of its temporary file never lead the write out of the
// stage folder: the stage file becomes a file of its own and what the links point at is untouched.
TEST_F(EncodeStageTest, LinksAtTheStageFileOrItsTemporaryFileAreNeverFollowed) {
    Child(1, 2, 3, 0, {});
    const fs::path folder = dataDir / "Data/StageData", outside = dataDir / "outside.txt";
    fs::create_directories(folder);
    std::ofstream(outside) << "keep";
    for (const char* name : {"evil.txt", "evil.txt.tmp"}) fs::create_symlink(outside, folder / name);
    std::string message;
    EXPECT_TRUE(encoder->CreateStageCode("evil", &message)) << message;
    EXPECT_EQ(ReadFile(outside.string()), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "evil.txt")));
    EXPECT_EQ(ReadFile((folder / "evil.txt").string()), "1 2 3 0");
}

}  // namespace
}  // namespace swapshot::test
