// The stage editor's trial play: the stage as it is now played at once, and the author's view given back
// on the return through "戻る".
#include "engine/camera.h"
#include "engine/world.h"
#include "stagecode/encode_stage.h"
#include "tools/stage_editor.h"

namespace swapshot {

bool StageEditor::Trial(bool anyway) {
    problems = Validate();
    if (!problems.empty() && !anyway) {
        message = "Not played yet: the stage has problems.";
        pending_ = Pending::Trial;
        return false;
    }
    pending_ = Pending::None;
    EncodeStage* encoder = Encoder();
    if (!encoder) return false;
    RememberView();
    dragging_ = nullptr;
    encoder->GoTrialStage();
    return true;
}

void StageEditor::OnEnable() {
    // Back from a trial: the editing scene's camera is new; give it the view the author left.
    if (haveView_) restoreView_ = true;
}

void StageEditor::RememberView() {
    if (engine::Camera* camera = world().mainCamera()) {
        viewPosition_ = camera->gameObject().position();
        viewSize_ = camera->orthographicSize;
        haveView_ = true;
    }
}

}  // namespace swapshot
