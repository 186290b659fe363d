#include "play/language.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/prefs.h"

namespace swapshot {

namespace {

// The first variable that is set and not empty decides alone: LC_ALL=C with LANG=ja_JP.UTF-8 gives
// false, because LANG is never reached. Only the leading "ja" is compared.
bool LocaleIsJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return std::string(value).rfind("ja", 0) == 0;
    return false;
}

// Add a row for every new text the player reads; tests/play/language_test.cpp checks that every text written into
// the assets has one and that the code asks only for rows that exist.
constexpr ScreenText kScreenTexts[] = {
    // The pause panel.
    {"paused", "Paused", "ポーズ"},
    {"resume", "Resume", "つづける"},
    {"retry", "Retry", "やりなおす"},
    {"stageSelect", "Stage select", "ステージ選択"},
    {"title", "Title", "タイトル"},
    {"music", "Music", "音楽"},
    {"effects", "Effects", "効果音"},
    {"language", "Language", "言語"},
    {"languageName", "English", "日本語"},
    {"fullScreen", "Full screen", "フルスクリーン"},
    {"palette", "Colours", "色"},
    {"paletteStandard", "Standard", "標準"},
    {"paletteHighContrast", "High contrast", "ハイコントラスト"},
    // Shown on the title and the pause panel while nothing is kept.
    {"savingOff", "Another copy of the game is open: nothing is saved here",
     "ゲームがもう一つ開いています：ここでは何も保存されません"},
    {"savingFailed", "Saving failed: progress is kept only until the game closes",
     "保存できませんでした：進み具合はゲームを閉じるまでしか残りません"},
    // The stage card, the Clear screen and the records.
    {"stage", "Stage", "ステージ"},
    {"set", "Set", "セット"},
    {"clear", "CLEAR!", "クリア！"},
    {"wellShifted", "well shifted", "みごとなシフト"},
    {"next", "Next", "次へ"},
    {"tapToContinue", "Tap to continue", "タップでつづける"},
    {"best", "Best", "ベスト"},
    {"shot", "shot", "発"},
    {"shots", "shots", "発"},
    {"secondsUnit", "s", "秒"},
    {"par", "par", "パー"},
    // The hint.
    {"hint", "Hint", "ヒント"},
    {"hintUsed", "hint used", "ヒント使用"},
    {"hintOffer", "Stuck? Hint (H)", "ヒント（Ｈ）"},
    {"hintOffersOn", "Hint offers: On", "ヒントの案内: オン"},
    {"hintOffersOff", "Hint offers: Off", "ヒントの案内: オフ"},
    {"hintShot", "Hint: shot {n}. Tap the ring", "ヒント: {n} 発目。輪をタップ"},
    {"hintFinding", "Finding a hint...", "ヒントを探しています..."},
    {"hintOffPath", "Off the hint's path: finding a way from here...",
     "ヒントの道を外れました。ここからの道を探しています..."},
    {"hintLost", "No way on from here: retry (R)", "ここからは進めません。やりなおし（Ｒ）"},
    {"hintOffPathRetry", "Off the hint's path: retry (R) to follow it",
     "ヒントの道を外れました。やりなおし（Ｒ）でもう一度"},
    // The stage editor's sharing.
    {"share", "Share", "共有"},
    {"openCodeOrFile", "Open", "開く"},
    {"shareCopied", "Share code copied to the clipboard.", "共有コードをクリップボードにコピーしました。"},
    {"shareLinkCopied", "Link copied to the clipboard.", "リンクをクリップボードにコピーしました。"},
    {"shareRefused", "Not shared: the stage has problems (below).",
     "共有できません。ステージに問題があります（下記）。"},
    {"shareTooLarge", "Not shared: the stage is too large for a share code.",
     "共有できません。ステージが大きすぎます。"},
    {"hintNone", "No hint for this stage here", "このステージのヒントはここでは出せません"},
    // The title world and the stage select world.
    {"gameName", "swapshot", "swapshot"},
    {"titleHint", "tap a rock to swap places with it", "岩をタップして入れかわろう"},
    {"tap", "TAP", "タップ"},
    {"tapHere", "TAP HERE", "ここをタップ"},
    // The prompts as the keys and a game controller play them.
    {"tap@keys", "ENTER", "エンター"},
    {"tap@pad", "Ⓐ", "Ⓐ"},
    {"tapHere@keys", "AIM HERE, ENTER", "ここをねらってエンター"},
    {"tapHere@pad", "AIM HERE, Ⓐ", "ここをねらって Ⓐ"},
    {"titleHint@keys", "turn the aim to a rock with the arrows, Enter to swap places with it",
     "矢印キーで岩をねらい、エンターで入れかわろう"},
    {"titleHint@pad", "aim at a rock with the stick, Ⓐ to swap places with it",
     "スティックで岩をねらい、Ⓐ で入れかわろう"},
    {"tapToContinue@keys", "Enter to continue", "エンターでつづける"},
    {"tapToContinue@pad", "Ⓐ to continue", "Ⓐ でつづける"},
    {"start", "Start", "スタート"},
    {"stageWord", "stage", "ステージ"},
    {"end", "End", "エンド"},
    {"titleSet", "SET {n}", "セット{n}"},
    {"setNumber", "Set {n}", "セット{n}"},
    {"stageEditor", "Stage editor", "ステージエディタ"},
    {"toFinalStage", "To the final stage", "最終ステージへ"},
    // The stage select's set of the stages saved in the editor.
    {"myStages", "My stages", "マイステージ"},
    {"myStagesNone", "No stages of your own yet", "自作のステージはまだありません"},
    {"myStagesHow", "Make one in the Stage editor and save it: it appears here",
     "ステージエディタで作って保存すると、ここに並びます"},
    // The stage select world's hole of the day's stage.
    {"today", "Today", "今日"},
    {"todayMaking", "Making today's stage...", "今日のステージを作っています..."},
    {"todayFailed", "Today's stage could not be made: come back later",
     "今日のステージは作れませんでした。またあとで来てね"},
    {"todayStreak", "{n}-day streak", "{n}日連続"},
    // The ending.
    {"endingCongratulations", "Congratulations!", "おめでとうございます！"},
    {"endingAllCleared", "You have cleared every stage.", "すべてのステージをクリアしました。"},
    {"endingInThisWorld", "In this world you", "あなたはこの世界で"},
    {"endingMeanwhile", "\n\n\n\nand meanwhile", "\n\n\n\nその間に、"},
    {"endingAmazing", "Amazing!", "すごい！"},
    {"endingNoDeath", "You cleared it without a single death!", "一度も死なずにクリアしました！"},
    {"endingAskName", "Please tell us your name", "あなたの名前を教えてください"},
    {"endingNeverDied", "\n\n\n\nwithout dying even once.", "\n\n\n\n一度も死ぬことなく。"},
    {"endingThanks", "Thank you for playing!", "遊んでくれてありがとう！"},
    {"namePlaceholder", "name", "なまえ"},
    {"confirm", "OK", "決定"},
    // Beside the trial's "戻る" once its stage has been cleared.
    {"trialCleared", "Cleared! The trial goes on.", "クリア！ テストプレイは続きます。"},
};

// Each row by its key, and by each of its forms.
struct Index {
    std::unordered_map<std::string, const ScreenText*> byKey, byForm;
    Index() {
        for (const ScreenText& row : kScreenTexts) {
            byKey.emplace(row.key, &row);
            byForm.emplace(row.english, &row);
            byForm.emplace(row.japanese, &row);
        }
    }
};
const Index& TheIndex() {
    static const Index index;
    return index;
}

PromptDevice gPromptDevice = PromptDevice::Pointer;

// The row's form in the current language, for the device the prompts name when the row has a form for it.
const char* FormOf(const ScreenText& row) {
    const ScreenText* shown = &row;
    if (gPromptDevice != PromptDevice::Pointer) {
        const auto& byKey = TheIndex().byKey;
        auto variant = byKey.find(std::string(row.key) + (gPromptDevice == PromptDevice::Keys ? "@keys" : "@pad"));
        if (variant != byKey.end()) shown = variant->second;
    }
    return CurrentLanguage() == Language::Japanese ? shown->japanese : shown->english;
}

}  // namespace

Language CurrentLanguage() {
    const std::string stored = engine::Prefs().GetString("Language", "");
    if (stored == "ja") return Language::Japanese;
    if (stored == "en") return Language::English;
    // Reached without a stored choice and also for a stored value other than "ja" or "en".
    return LocaleIsJapanese() ? Language::Japanese : Language::English;
}

void SetLanguage(Language language) {
    engine::Prefs().SetString("Language", language == Language::Japanese ? "ja" : "en");
}

void SetPromptDevice(PromptDevice device) { gPromptDevice = device; }
PromptDevice CurrentPromptDevice() { return gPromptDevice; }

std::span<const ScreenText> ScreenTexts() { return kScreenTexts; }

std::string Tr(const std::string& key) {
    const auto& byKey = TheIndex().byKey;
    auto it = byKey.find(key);
    return it == byKey.end() ? "" : FormOf(*it->second);
}

std::string Localize(const std::string& text) {
    if (text.empty()) return text;
    const auto& byForm = TheIndex().byForm;
    if (auto it = byForm.find(text); it != byForm.end()) return FormOf(*it->second);
    // A number in the text: the row that holds "{n}" in its place.
    const size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos) return text;
    const size_t last = text.find_first_not_of("0123456789", first);
    const std::string number = text.substr(first, last == std::string::npos ? std::string::npos : last - first);
    std::string pattern = text;
    pattern.replace(first, number.size(), "{n}");
    auto it = byForm.find(pattern);
    if (it == byForm.end()) return text;
    std::string out = FormOf(*it->second);
    if (const size_t at = out.find("{n}"); at != std::string::npos) out.replace(at, 3, number);
    return out;
}

}  // namespace swapshot
