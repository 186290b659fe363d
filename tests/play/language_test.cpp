// Every text the player reads has both languages: the table of on-screen texts, every text written into the
// scenes and templates, and every row the code asks for.
#include "play/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "engine/prefs.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs().OpenInMemory(); }
    void TearDown() override { engine::Prefs().OpenInMemory(); }
    /// `text` as a player of `language` reads it.
    static std::string In(Language language, const std::string& text) {
        SetLanguage(language);
        return Localize(text);
    }
};

// A text that reads the same in both languages (the game's name).
bool SameInBoth(const std::string& text) {
    for (const ScreenText& row : ScreenTexts())
        if (text == row.english && std::string(row.english) == row.japanese) return true;
    return false;
}

// Every string under a "text", "label" or "placeholder" field of a JSON asset, with the file it is in.
void CollectWrittenTexts(const nlohmann::json& j, const std::string& file,
                         std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            if ((key == "text" || key == "label" || key == "placeholder") && value.is_string())
                out.push_back({value.get<std::string>(), file});
            CollectWrittenTexts(value, file, out);
        }
    } else if (j.is_array()) {
        for (auto& value : j) CollectWrittenTexts(value, file, out);
    }
}

TEST_F(LanguageTest, EveryRowHasBothFormsAndOneKey) {
    std::set<std::string> keys;
    for (const ScreenText& row : ScreenTexts()) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE(keys.insert(row.key).second) << "a second row of this key";
        EXPECT_FALSE(std::string(row.english).empty());
        EXPECT_FALSE(std::string(row.japanese).empty());
        EXPECT_FALSE(HasJapaneseLetters(row.english)) << row.english;
        if (!SameInBoth(row.english)) {
            std::string japanese = row.japanese;
            if (const size_t at = japanese.find("{n}"); at != std::string::npos) japanese.erase(at, 3);
            EXPECT_FALSE(HasLatinLetters(japanese)) << row.japanese;
        }
        EXPECT_EQ(std::string(row.english).find("{n}") == std::string::npos,
                  std::string(row.japanese).find("{n}") == std::string::npos);
        EXPECT_EQ(Tr(row.key), In(Language::Japanese, row.english));
    }
}

// The prompts name the device the player used last, where a row has a form for it; other rows stay as they are.
TEST_F(LanguageTest, PromptsNameTheDeviceInUse) {
    SetLanguage(Language::English);
    const struct {
        PromptDevice device;
        const char *tap, *tapHere;
    } cases[] = {{PromptDevice::Pointer, "TAP", "TAP HERE"},
                 {PromptDevice::Keys, "ENTER", "AIM HERE, ENTER"},
                 {PromptDevice::Pad, "Ⓐ", "AIM HERE, Ⓐ"}};
    for (const auto& c : cases) {
        SetPromptDevice(c.device);
        EXPECT_EQ(Tr("tap"), c.tap);
        EXPECT_EQ(Localize("TAP HERE"), c.tapHere) << "a text written into a scene follows the device too";
        EXPECT_EQ(Tr("resume"), "Resume");
    }
    SetPromptDevice(PromptDevice::Pad);
    SetLanguage(Language::Japanese);
    EXPECT_EQ(Tr("tapToContinue"), "Ⓐ でつづける");
    SetPromptDevice(PromptDevice::Pointer);
}

// What Japanese mode left in English, and the ending's Japanese in English mode.
TEST_F(LanguageTest, EveryTextWrittenIntoTheAssetsReadsInTheLanguageInForce) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& entry : fs::recursive_directory_iterator(RepoAssets())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        CollectWrittenTexts(j, fs::relative(entry.path(), RepoAssets()).string(), texts);
    }
    ASSERT_GT(texts.size(), 20u);
    for (const auto& [text, file] : texts) {
        SCOPED_TRACE(file + ": \"" + text + "\"");
        const std::string english = In(Language::English, text), japanese = In(Language::Japanese, text);
        EXPECT_FALSE(HasJapaneseLetters(english)) << "no English form: " << english;
        if (!SameInBoth(text)) {
            EXPECT_FALSE(HasLatinLetters(japanese)) << "no Japanese form: " << japanese;
        }
    }
}

// Texts the code writes: numbers take the place of "{n}"; what the player typed and what has no letters stay.
TEST_F(LanguageTest, TextsWithNumbersAndTextsOfNoRow) {
    struct Case {
        const char* text;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {"Set 3", "Set 3", "セット3"},
        {"SET 12", "SET 12", "セット12"},
        {"セット6", "SET 6", "セット6"},
        {"1-2", "1-2", "1-2"},
        {"→", "→", "→"},
        {"Taro", "Taro", "Taro"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(In(Language::English, c.text), c.english);
        EXPECT_EQ(In(Language::Japanese, c.text), c.japanese);
    }
}

TEST_F(LanguageTest, TheCodeAsksOnlyForRowsThatExist) {
    const std::regex call(R"re(\bTr\("([^"]+)"\))re");
    int calls = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SWAPSHOT_TEST_DIR) / ".." / "src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        const std::string source = ReadFile(entry.path().string());
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it, ++calls)
            EXPECT_FALSE(Tr((*it)[1]).empty()) << entry.path() << " asks for \"" << (*it)[1] << "\"";
    }
    EXPECT_GT(calls, 10);
}

}  // namespace
}  // namespace swapshot::test
