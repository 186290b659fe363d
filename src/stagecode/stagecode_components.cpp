// The components of this folder, as templates and scenes name them.
#include "stagecode/stagecode_components.h"

#include "stagecode/decode_stage_script.h"
#include "stagecode/encode_stage.h"
#include "stagecode/making_from_text.h"
#include "stagecode/trial_code.h"

namespace swapshot {

void RegisterStagecodeComponents() {
    DecodeStageScript::Register();
    MakingFromText::Register();
    EncodeStage::Register();
    TrialCode::Register();
}

}  // namespace swapshot
