/*
 * Supplies SEPlayer with the object and table it plays from, and clears away that object's idle
 * channels.
 */
#include "sound/se_source_script.h"

#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "sound/se_player.h"

namespace swapshot {

void SESourceScript::Register() { engine::Registry::Get().Register<SESourceScript>(kTypeName); }

void SESourceScript::Awake() {
    // The count includes this object, so 2 means another one is already there.
    if (world().FindGameObjectsWithTag(kTag).size() >= 2) {
        world().Destroy(&gameObject());
        return;
    }
    // In this scene the object is registered too, but not kept for later scenes.
    if (world().activeSceneName() != "_CreateStage") gameObject().DontDestroyOnLoad();
    SEPlayer::SetAudioObject(&gameObject());
    SEPlayer::SetSEData(LoadSEData("Data/SE_Data"));
}

void SESourceScript::Update(float) {
    if (gameObject().IsDestroying()) return;
    // Goes by isPlaying alone, so a pointer to a channel should not be held across frames.
    for (auto* channel : gameObject().GetComponents<engine::AudioSource>())
        if (!channel->isPlaying()) gameObject().RemoveComponent(channel);
}

}  // namespace swapshot
