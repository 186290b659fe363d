#pragma once
// The player's language for the texts around play (pause panel, clear screen, stage cards): English or
// Japanese, stored as "Language" ("en" / "ja"); without a stored choice, Japanese when the system locale
// is Japanese, otherwise English.
#include <string>

namespace swapshot {

enum class Language { English, Japanese };

/// The language in force (the stored choice, else the locale's).
Language CurrentLanguage();
/// Stores the choice.
void SetLanguage(Language language);
/// True when the player chose a language (the ending keeps its own texts otherwise).
bool LanguageChosen();
/// The text for `key` in the current language ("" for an unknown key).
std::string Tr(const std::string& key);
/// An ending text (written in Japanese) in English when the player chose English; otherwise unchanged.
std::string EndingText(const std::string& japanese);

}  // namespace swapshot
