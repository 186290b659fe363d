// The components of this folder, as templates and scenes name them.
#include "sound/sound_components.h"

#include "sound/bgm_source_script.h"
#include "sound/se_source_script.h"

namespace swapshot {

void RegisterSoundComponents() {
    BGMSourceScript::Register();
    SESourceScript::Register();
}

}  // namespace swapshot
