/*
 * Start places a highlight according to the stored progress, and Update moves the one on the word
 * a single time, when the final hole becomes active. finalHint_ links the two: while it is empty,
 * Update has nothing to do.
 */
#include "menus/title_tutorial_manager.h"

#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "menus/stage_select_hole.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

void TitleTutorialManager::Register() {
    engine::Registry::Get()
        .Register<TitleTutorialManager>(kTypeName)
        .Field("highlightTemplate", &TitleTutorialManager::highlightTemplate)
        .Field("highlightPos", &TitleTutorialManager::highlightPos)
        .Field("finalWord", &TitleTutorialManager::finalWord)
        .Field("finalRock", &TitleTutorialManager::finalRock);
}

void TitleTutorialManager::Start() {
    const int progress = DataManager::LoadProgress();
    const engine::ObjectTemplate* tmpl =
        highlightTemplate.empty() ? nullptr : engine::Resources::Template(highlightTemplate.name);
    if (!tmpl) return;
    // This highlight is not kept in finalHint_, so Update leaves it where it is.
    if (progress == 11) {
        engine::Instantiate(*tmpl, highlightPos, 0, nullptr);
    } else if (engine::GameObject* word = finalWord.get(); word && StageRecord::FinalStageAwaits(progress)) {
        finalHint_ = engine::Instantiate(*tmpl, word->position(), 0, nullptr);
    }
}

void TitleTutorialManager::Update(float) {
    engine::GameObject* hint = finalHint_.get();
    engine::GameObject* rock = finalRock.get();
    // Once the hint is on the rock, onRock_ spares later frames the walk over the world.
    if (onRock_ || !hint || !rock) return;
    // The word has opened the final hole: the next tap is the rock beside it.
    bool open = false;
    // Only holes active in the hierarchy count, and returning false ends the walk at the first
    // match.
    world().Walk([&](const engine::GameObject& o) {
        if (const auto* hole = o.activeInHierarchy() ? o.GetComponent<StageSelectHole>() : nullptr)
            open = open || hole->StageID == kFinalStageID;
        return !open;
    });
    if (!open) return;
    hint->SetPosition(rock->position());
    onRock_ = true;
}

}  // namespace swapshot
