#include "play/clear_controller.h"

#include "engine/animator.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "sound/se_player.h"

namespace swapshot {

void ClearController::Register() {
    engine::Registry::Get()
        .Register<ClearController>(kTypeName)
        .Field("ScreenPanel", &ClearController::ScreenPanel)
        .Field("WaitTime", &ClearController::WaitTime);
}

void ClearController::Start() {
    StartSequence(ClearSequence());
    SEPlayer::PlaySE("clear");
}

void ClearController::LoadMenuScene() { StartSequence(ClearSequence()); }

engine::Sequence ClearController::ClearSequence() {
    co_await engine::Wait(WaitTime);
    if (engine::GameObject* panel = ScreenPanel.get())
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool("FadeIn", true);
    co_await engine::Wait(2);
    world().LoadScene("Title");
}

}  // namespace swapshot
