#pragma once
// The ending: a short series of messages, states of an animation state machine chosen by "MessageNum", that
// the player steps through by tapping. Without deaths the series asks for a name, which records the
// deathless clear; with deaths it takes a shorter way. Both report the ending and return to the title.
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class MessageManager : public engine::Component {
public:
    /// The object whose animation state machine shows the messages (integer parameter "MessageNum").
    engine::Ref<engine::GameObject> MessageAnim;
    /// The object with the name's text input field.
    engine::Ref<engine::GameObject> NameField;
    /// An on-screen button that confirms the name, like return in the field.
    engine::Ref<engine::GameObject> ConfirmButton;
    bool _hasAnswerd = false;

    /// Seconds (scaled) from the closing message to the title.
    static constexpr float kReturnDelay = 1;
    /// Seconds (scaled) from an accepted name to the next message.
    static constexpr float kAnswerDelay = 0.2f;

    static constexpr const char* kTypeName = "MessageManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Shows the opening message.
    void Start() override;
    /// Steps to the next message on a tap once the current one has finished its animation.
    void Update(float dt) override;

    /// The player has entered a name: stores it and moves on to the last message (an empty name is refused).
    void AnsweredName();

private:
    engine::Sequence ReturnToTitle();
    engine::Sequence NextAfterAnswer();
    void SetMessage(int number);
};

}  // namespace swapshot
