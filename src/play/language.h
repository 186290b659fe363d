#pragma once
// The player's language, English or Japanese, stored as "Language" ("en" / "ja"); without a stored choice,
// Japanese when the system locale is Japanese, otherwise English. Every text the player reads is a row of one
// table, in both languages: code asks for a row by its key (Tr); texts written into scenes and templates (text
// labels, button labels) are turned into the player's language as they are drawn (Localize).
#include <span>
#include <string>

namespace swapshot {

enum class Language { English, Japanese };

/// The language in force (the stored choice, else the locale's).
Language CurrentLanguage();
/// Stores the choice.
void SetLanguage(Language language);

/// One on-screen text in both languages. "{n}" stands for a whole number written into the text ("SET {n}"
/// reads "SET 3"). A row whose two forms are the same says the text reads the same in both (a name).
struct ScreenText {
    const char* key;
    const char* english;
    const char* japanese;
};
/// Every text the player reads, in both languages.
std::span<const ScreenText> ScreenTexts();

/// What the player plays with, as the prompts name it: "TAP" for the pointer, Enter for the keys, Ⓐ for a
/// game controller. A row "KEY@keys" or "KEY@pad" is the form of row KEY for that device, where it has one.
enum class PromptDevice { Pointer, Keys, Pad };
/// The device the prompts name from now on (the last one the player used).
void SetPromptDevice(PromptDevice device);
/// The device the prompts name now.
PromptDevice CurrentPromptDevice();

/// The text of row `key` in the current language ("" for an unknown key).
std::string Tr(const std::string& key);
/// A text written in either language's form, in the current language; a text that is no row's stays as it is
/// (numbers, arrows, what the player typed).
std::string Localize(const std::string& text);

}  // namespace swapshot
