/*
 * Checks the stored progress once, when the component starts, and creates the highlight only at
 * the value 11. An empty template name or a template that can't be found means no highlight,
 * without an error.
 */
#include "menus/title_tutorial_manager.h"

#include "engine/registry.h"
#include "engine/resources.h"
#include "stagecode/data_manager.h"

namespace swapshot {

void TitleTutorialManager::Register() {
    engine::Registry::Get()
        .Register<TitleTutorialManager>(kTypeName)
        .Field("highlightTemplate", &TitleTutorialManager::highlightTemplate)
        .Field("highlightPos", &TitleTutorialManager::highlightPos);
}

void TitleTutorialManager::Start() {
    if (DataManager::LoadProgress() != 11 || highlightTemplate.empty()) return;
    if (const engine::ObjectTemplate* tmpl = engine::Resources::Template(highlightTemplate.name))
        engine::Instantiate(*tmpl, highlightPos, 0, nullptr);
}

}  // namespace swapshot
