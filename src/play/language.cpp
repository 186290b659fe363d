#include "play/language.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "engine/prefs.h"

namespace swapshot {

namespace {

bool LocaleIsJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return std::string(value).rfind("ja", 0) == 0;
    return false;
}

const std::map<std::string, std::pair<std::string, std::string>>& Table() {
    static const std::map<std::string, std::pair<std::string, std::string>> table = {
        {"paused", {"Paused", "ポーズ"}},
        {"resume", {"Resume", "つづける"}},
        {"retry", {"Retry", "やりなおす"}},
        {"stageSelect", {"Stage select", "ステージ選択"}},
        {"title", {"Title", "タイトル"}},
        {"music", {"Music", "音楽"}},
        {"effects", {"Effects", "効果音"}},
        {"language", {"Language", "言語"}},
        {"languageName", {"English", "日本語"}},
        {"fullScreen", {"Full screen", "フルスクリーン"}},
        {"palette", {"Colours", "色"}},
        {"paletteStandard", {"Standard", "標準"}},
        {"paletteHighContrast", {"High contrast", "ハイコントラスト"}},
        {"next", {"Next", "次へ"}},
        {"tapToContinue", {"Tap to continue", "タップでつづける"}},
        {"stage", {"Stage", "ステージ"}},
        {"set", {"Set", "セット"}},
        {"best", {"Best", "ベスト"}},
        {"shot", {"shot", "発"}},
        {"shots", {"shots", "発"}},
        {"secondsUnit", {"s", "秒"}},
        {"par", {"par", "パー"}},
    };
    return table;
}

// The ending's texts and their English; the ending's number lines are made by MessageText.
const std::map<std::string, std::string>& EndingTable() {
    static const std::map<std::string, std::string> table = {
        {"おめでとうございます！", "Congratulations!"},
        {"すべてのステージをクリアしました。", "You have cleared every stage."},
        {"あなたはこの世界で", "In this world you"},
        {"\n\n\n\nその間に、", "\n\n\n\nand meanwhile"},
        {"すごい！", "Amazing!"},
        {"一度も死なずにクリアしました！", "You cleared it without a single death!"},
        {"あなたの名前を教えてください", "Please tell us your name"},
        {"\n\n\n\n一度も死ぬことなく。", "\n\n\n\nwithout dying even once."},
        {"遊んでくれてありがとう！", "Thank you for playing!"},
    };
    return table;
}

}  // namespace

std::string EndingText(const std::string& japanese) {
    if (!LanguageChosen() || CurrentLanguage() != Language::English) return japanese;
    auto it = EndingTable().find(japanese);
    return it == EndingTable().end() ? japanese : it->second;
}

Language CurrentLanguage() {
    const std::string stored = engine::Prefs().GetString("Language", "");
    if (stored == "ja") return Language::Japanese;
    if (stored == "en") return Language::English;
    return LocaleIsJapanese() ? Language::Japanese : Language::English;
}

void SetLanguage(Language language) {
    engine::Prefs().SetString("Language", language == Language::Japanese ? "ja" : "en");
}

bool LanguageChosen() { return engine::Prefs().HasKey("Language"); }

std::string Tr(const std::string& key) {
    auto it = Table().find(key);
    if (it == Table().end()) return "";
    return CurrentLanguage() == Language::Japanese ? it->second.second : it->second.first;
}

}  // namespace swapshot
