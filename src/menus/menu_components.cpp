// The components of this folder, as templates and scenes name them.
#include "menus/menu_components.h"

#include "menus/menu_buttons.h"
#include "menus/menu_controller.h"
#include "menus/menu_gate.h"
#include "menus/message_manager.h"
#include "menus/message_text.h"
#include "menus/no_death_clear_manager.h"
#include "menus/stage_hole_manager.h"
#include "menus/stage_mark.h"
#include "menus/stage_select_hole.h"
#include "menus/start_text.h"
#include "menus/text_input_field.h"
#include "menus/title_manager.h"
#include "menus/title_tutorial_manager.h"
#include "menus/unscaled_animation.h"

namespace swapshot {

// Register functions such as MenuGate::Register enter a type's name and its settable fields in the
// one registry that Registry::Get returns. A new component of this folder needs its call here,
// made before a template or scene naming it is built.
void RegisterMenuComponents() {
    StageHoleManager::Register();
    StageSelectHole::Register();
    StageMark::Register();
    MenuButtons::Register();
    MenuController::Register();
    // MenuGate names Item's type as its base, and this list has no call for Item itself.
    MenuGate::Register();
    TitleTutorialManager::Register();
    TitleManager::Register();
    StartText::Register();
    unscaledAnimation::Register();
    MessageManager::Register();
    MessageText::Register();
    NoDeathClearManager::Register();
    TextInputField::Register();
}

}  // namespace swapshot
