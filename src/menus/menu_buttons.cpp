/*
 * Turns clicks on the stage select world's buttons into calls on its StageHoleManager and
 * MenuController, and fits the button texts to the page being shown. Start sets visibility, labels
 * and widths once from the current set or page; Update then polls the buttons every frame. An
 * object or component that is absent is passed over, so a scene may leave a control out.
 */
#include "menus/menu_buttons.h"

#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/menu_controller.h"
#include "menus/stage_hole_manager.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"

namespace swapshot {

void MenuButtons::Register() {
    engine::Registry::Get()
        .Register<MenuButtons>(kTypeName)
        .Field("previous", &MenuButtons::previous)
        .Field("next", &MenuButtons::next)
        .Field("title", &MenuButtons::title)
        .Field("setLabel", &MenuButtons::setLabel)
        .Field("editor", &MenuButtons::editor);
}

void MenuButtons::Start() {
    if (engine::GameObject* way = editor.get()) way->SetActive(StageHoleManager::myStagesPage() > 0);
    if (engine::GameObject* label = setLabel.get())
        if (auto* b = label->GetComponent<engine::UIButton>()) {
            b->label = "Set " + std::to_string(StageHoleManager::currentStageSetNum());
            // Page 0 means an ordinary set, which keeps a label such as "Set 3". From page 1 on
            // the label is replaced, and a count such as " 2/4" follows only when there is more
            // than one page.
            if (const int page = StageHoleManager::myStagesPage()) {
                const auto* manager = world().FindObjectOfType<StageHoleManager>();
                const int pages = manager ? manager->myStagesPages() : 1;
                b->label = Tr("myStages");
                if (pages > 1) b->label += " " + std::to_string(page) + "/" + std::to_string(pages);
                b->rect.width = 0.22f;
            }
        }
    // Every set cleared: the way to the final stage is the title world, where it starts.
    if (engine::GameObject* back = title.get(); back && StageRecord::FinalStageAwaits(DataManager::LoadProgress()))
        if (auto* b = back->GetComponent<engine::UIButton>()) {
            b->label = Tr("toFinalStage");
            b->outlineColor = {0.94f, 0.89f, 0.26f, 1};
            // Widens the button to the left, keeping its right edge: with x 0.70 and width 0.20
            // the edge is at 0.90, so x becomes 0.64.
            b->rect = {b->rect.x + b->rect.width - 0.26f, b->rect.y, 0.26f, b->rect.height};
        }
}

void MenuButtons::Update(float) {
    auto clicked = [](const engine::Ref<engine::GameObject>& o) {
        auto* b = o ? o->GetComponent<engine::UIButton>() : nullptr;
        return b && b->clicked();
    };
    auto* manager = world().FindObjectOfType<StageHoleManager>();
    // Down to set 1; up through the sets that have a world, then the pages of "My stages".
    if (clicked(previous) && manager) manager->ShowPrevious();
    if (clicked(next) && manager) manager->ShowNext();
    if (clicked(title))
        if (auto* menu = world().FindObjectOfType<MenuController>()) menu->LoadTitle();
}

}  // namespace swapshot
