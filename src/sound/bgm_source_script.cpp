/*
 * Hands BGMPlayer its channel and table once, from the first object carrying the tag, and then
 * drives its fades from Update.
 */
#include "sound/bgm_source_script.h"

#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "sound/bgm_player.h"

namespace swapshot {

void BGMSourceScript::Register() { engine::Registry::Get().Register<BGMSourceScript>(kTypeName); }

void BGMSourceScript::Awake() {
    if (world().FindGameObjectsWithTag(kTag).size() > 1) {
        // The music object of an earlier scene is already playing.
        world().Destroy(&gameObject());
        return;
    }
    gameObject().DontDestroyOnLoad();
    BGMPlayer::SetAudioSource(gameObject().GetComponent<engine::AudioSource>());
    BGMPlayer::SetBGM(LoadBGMData("Data/BGM_Data"));
}

void BGMSourceScript::Update(float) {
    // A duplicate marked for destruction in Awake must not step the shared fades as well, or they
    // would run too fast.
    if (!gameObject().IsDestroying()) BGMPlayer::StepFades();
}

}  // namespace swapshot
