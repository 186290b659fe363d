/*
 * Enters the tools' components in the engine's registry through each class's own Register. A new
 * tool component needs its call here, since a scene or template naming an unknown type stops the
 * game at start-up.
 */
#include "tools/tool_components.h"

#include "tools/debug_ui_manager.h"
#include "tools/draw_grid.h"
#include "tools/edit_move_camera.h"
#include "tools/hint_guide.h"
#include "tools/open_editor_button.h"
#include "tools/saved_stage_solver.h"
#include "tools/stage_editor.h"
#include "tools/today_hole.h"
#include "tools/today_mark.h"

namespace swapshot {

void RegisterToolComponents() {
    DrawGrid::Register();
    EditMoveCamera::Register();
    StageEditor::Register();
    DebugUIManager::Register();
    DebugController::Register();
    OpenEditorButton::Register();
    HintGuide::Register();
    SavedStageSolver::Register();
    TodayHole::Register();
    TodayMark::Register();
}

}  // namespace swapshot
