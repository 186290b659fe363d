/*
 * Turns stored progress and the last played stage into the state of the title scene. Start
 * switches on world groups and letters by index, then works out a set number and hands it to
 * PlacePlayer and ArrangeLetters. That order matters because ArrangeLetters reorders TextObjects,
 * which the earlier loops read in its original order.
 */
#include "menus/title_manager.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "menus/start_text.h"
#include "objects/tags.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

void TitleManager::Register() {
    engine::Registry::Get()
        .Register<TitleManager>(kTypeName)
        .Field("CubeSets", &TitleManager::CubeSets)
        .Field("TextObjects", &TitleManager::TextObjects);
}

namespace {
constexpr engine::Vec3 kTitlePlaces[6] = {
    {0, -4.15f, 0}, {16.75f, -0.25f, 0}, {17.47f, 8.5f, 0}, {0, 12.32f, 0}, {-16.5f, 8.5f, 0}, {-17.27f, -0.37f, 0},
};
}  // namespace

// The set must be 1 to 6, as set - 1 indexes the table unchecked; Start passes nothing outside
// that range.
engine::Vec3 TitleManager::TitlePlace(int set) { return kTitlePlaces[set - 1]; }

void TitleManager::Start() {
    objPlayer = world().FindWithTag(tags::kPlayer);
    const DataManager& data = DataManager::Instance();
    const int S = data.StageSetNum();
    const int progress = DataManager::LoadProgress();
    const int L = engine::Prefs().GetInt("LastPlayStage", 0);

    if (S >= 2)
        for (size_t i = 1; i < CubeSets.size(); ++i)
            if (engine::GameObject* group = CubeSets[i].get()) group->SetActive(true);

    const int count = static_cast<int>(TextObjects.size());
    // Each set has two letters, and odd indices show whatever the progress: with S = 2, 0 to 3 are
    // switched on, then 5, 7 and so on.
    for (int i = 0; i < count; ++i)
        if (i < 2 * S || i % 2 == 1)
            if (engine::GameObject* letter = TextObjects[static_cast<size_t>(i)].get()) letter->SetActive(true);
    // The last letter belongs to the way to the final stage.
    if (S <= 6 && count > 0)
        if (engine::GameObject* last = TextObjects.back().get()) last->SetActive(false);

    // Zero leaves player and letters as they are. Otherwise the tens digit is the set: 37 gives 3.
    int set = 0;
    if (L >= 10 && L <= 69)
        set = L / 10;
    else if (progress == kFinalStageID && L >= 70 && L <= 79)
        set = 6;
    if (set == 0) return;
    PlacePlayer(set);
    ArrangeLetters(set);
}

void TitleManager::PlacePlayer(int set) {
    if (engine::GameObject* player = objPlayer.get()) player->SetPosition(TitlePlace(set));
}

void TitleManager::ArrangeLetters(int set) {
    const size_t used = static_cast<size_t>(2 * set);
    if (TextObjects.size() < used) {
        engine::Log::Write("IndexOutOfRangeException: TitleManager.TextObjects needs " + std::to_string(used) +
                           " letters");
        return;
    }
    // Places are read before the swaps, so they belong to slots, not letters. For set 2, A B C D
    // becomes B C D A, and B, C and D move to the old places of A, B and C.
    std::vector<engine::Vec3> places;
    for (const auto& letter : TextObjects) places.push_back(letter ? letter->position() : engine::Vec3{});
    // The first letter goes to the end of the letters in use; each of the others steps down by one.
    int swaps = 0;
    for (size_t j = 0; j + 1 < used; ++j, ++swaps) std::swap(TextObjects[j], TextObjects[j + 1]);
    for (int i = 0; i < swaps; ++i) {
        engine::GameObject* letter = TextObjects[static_cast<size_t>(i)].get();
        if (!letter) continue;
        if (auto* text = letter->GetComponent<StartText>()) text->ChangeText();
        letter->SetPosition(places[static_cast<size_t>(i)]);
    }
}

}  // namespace swapshot
