// The components of this folder, as templates and scenes name them.
#include "play/play_components.h"

#include "play/clear_controller.h"
#include "play/clear_hole.h"
#include "play/clear_record.h"
#include "play/clear_stand.h"
#include "play/language.h"
#include "play/load_menu_hole.h"
#include "play/load_title_hole.h"
#include "play/main.h"
#include "play/play_stage_controller.h"
#include "play/scene_changer.h"
#include "play/stage_card.h"
#include "play/time_counter.h"
#include "play/timer.h"
#include "play/title_hole.h"
#include "play/tutorial.h"

namespace swapshot {

void RegisterPlayComponents() {
    engine::SetTextLocalizer(&Localize);  // written texts show in the player's language
    ClearHole::Register();
    LoadMenuHole::Register();
    LoadTitleHole::Register();
    TitleHole::Register();
    ClearStand::Register();
    SceneChanger::Register();
    PlayStageController::Register();
    ClearController::Register();
    ClearRecord::Register();
    Main::Register();
    TimeCounter::Register();
    Timer::Register();
    Tutorial::Register();
    StageCard::Register();
}

}  // namespace swapshot
