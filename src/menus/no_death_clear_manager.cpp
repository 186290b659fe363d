/*
 * Once a deathless clear is recorded, hides the stock logo and spells the player's name in its
 * place. Letters splits the stored UTF-8 name into characters, and Start creates one label from
 * the template for each entry.
 */
#include "menus/no_death_clear_manager.h"

#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace swapshot {

void NoDeathClearManager::Register() {
    engine::Registry::Get()
        .Register<NoDeathClearManager>(kTypeName)
        .Field("preLogo", &NoDeathClearManager::preLogo)
        .Field("ParentCamvas", &NoDeathClearManager::ParentCamvas)
        .Field("perticaLogos", &NoDeathClearManager::perticaLogos);
}

std::vector<std::string> NoDeathClearManager::Letters(const std::string& utf8, size_t maxCharacters) {
    std::vector<std::string> letters;
    size_t i = 0;
    // The limit counts characters, not entries, so four-byte characters can make the result longer
    // than maxCharacters.
    for (size_t characters = 0; i < utf8.size() && characters < maxCharacters; ++characters) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, so i must stand on the start of a character: "aあ" splits
        // into 1 and 3 bytes. A character cut off at the end yields the bytes that are left.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        letters.push_back(utf8.substr(i, length));
        // A character beyond the 16-bit range takes two code units, so two places in the logo.
        if (length == 4) letters.emplace_back();
        i += length;
    }
    return letters;
}

void NoDeathClearManager::Start() {
    if (engine::Prefs().GetInt("NoDeathClear", 0) != 1) return;
    if (engine::GameObject* logo = perticaLogos.get()) logo->SetActive(false);
    const std::vector<std::string> letters = Letters(engine::Prefs().GetString("PlayerName", ""), kNameCharacters);
    const int n = static_cast<int>(letters.size());
    const engine::ObjectTemplate* tmpl = preLogo.empty() ? nullptr : engine::Resources::Template(preLogo.name);
    if (n == 0 || !tmpl) return;
    for (int i = 0; i < n; ++i) {
        // Entries stand two units apart, centred on x = 0: three land at -2, 0 and 2, four at -3,
        // -1, 1 and 3.
        const engine::Vec3 at{static_cast<float>(-(n - 1) + 2 * i), kLogoY, 0};
        engine::GameObject* letter = engine::Instantiate(*tmpl, at, 0, ParentCamvas.get());
        if (auto* label = letter ? letter->GetComponent<engine::TextRenderer>() : nullptr)
            label->text = letters[static_cast<size_t>(i)];
    }
}

}  // namespace swapshot
