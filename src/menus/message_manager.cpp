/*
 * Runs the ending as a state machine whose state is the animator's own "MessageNum": SetMessage
 * writes it and Update reads it back every frame. After deaths the numbers run 1, 2, 6, 7; without
 * any they run 1, 3, 4, 5, 6, 7, and 4 waits until AnsweredName has accepted a name. The tap that
 * leaves 2 or 5 sends the clear event, and 6 starts the delayed load of the title.
 */
#include "menus/message_manager.h"

#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/text_input_field.h"
#include "play/language.h"

namespace swapshot {

void MessageManager::Register() {
    engine::Registry::Get()
        .Register<MessageManager>(kTypeName)
        .Field("MessageAnim", &MessageManager::MessageAnim)
        .Field("NameField", &MessageManager::NameField)
        .Field("ConfirmButton", &MessageManager::ConfirmButton);
}

namespace {
engine::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::Animator>() : nullptr;
}
}  // namespace

void MessageManager::Start() { SetMessage(1); }

void MessageManager::SetMessage(int number) {
    if (engine::Animator* anim = AnimatorOf(MessageAnim)) anim->SetInteger("MessageNum", number);
}

void MessageManager::Update(float) {
    // The name is confirmed by return in the field or by the button under it.
    auto* field = NameField ? NameField->GetComponent<TextInputField>() : nullptr;
    auto* button = ConfirmButton ? ConfirmButton->GetComponent<engine::UIButton>() : nullptr;
    // Checked ahead of the animation test below, so a name can be confirmed while its message is
    // still moving.
    if ((field && field->isActiveAndEnabled() && field->submitted()) ||
        (button && button->isActiveAndEnabled() && button->clicked()))
        AnsweredName();

    engine::Animator* anim = AnimatorOf(MessageAnim);
    // A tap made before the animation has played through once is dropped, not kept for later.
    if (!anim || anim->normalizedTime() < 1) return;
    const int m = anim->GetInteger("MessageNum");
    // Needs no tap. Going on to 7 at once keeps the next frame from starting a second return to
    // the title.
    if (m == 6) {
        StartSequence(ReturnToTitle());
        SetMessage(7);
    }
    if (!world().input.pointerReleased) return;
    switch (m) {
        case 1:
            SetMessage(engine::Prefs().GetInt("DieCount", 0) == 0 ? 3 : 2);
            break;
        case 2:
            SetMessage(6);
            engine::AnalyticsService().Send("ClearEvent", {{"death_clear", true}});
            break;
        case 3:
            SetMessage(4);
            break;
        case 4:
            // Taps do nothing here until a name is accepted; after that a tap may reach 5 ahead of
            // NextAfterAnswer.
            if (_hasAnswerd) SetMessage(5);
            break;
        case 5:
            SetMessage(6);
            engine::AnalyticsService().Send("ClearEvent", {{"no_death_clear", true}});
            break;
        default:
            break;
    }
}

void MessageManager::AnsweredName() {
    auto* field = NameField ? NameField->GetComponent<TextInputField>() : nullptr;
    // Once accepted the name is final (the field is read-only from then on).
    if (!field || field->text.empty() || _hasAnswerd) return;
    engine::Prefs().SetString("PlayerName", field->text);
    engine::Prefs().SetInt("NoDeathClear", 1);
    _hasAnswerd = true;
    field->SetReadOnly(true);
    StartSequence(NextAfterAnswer());
}

engine::Sequence MessageManager::NextAfterAnswer() {
    co_await engine::Wait(kAnswerDelay);
    SetMessage(5);
}

engine::Sequence MessageManager::ReturnToTitle() {
    co_await engine::Wait(kReturnDelay);
    world().LoadScene("Title");
}

}  // namespace swapshot
