#pragma once
// What the pause panel asks of a stage's hint, without knowing who answers: the hint itself lives beside
// the solver (tools/hint_guide.h), above the menus. It is found as a component of the object so named.

namespace swapshot {

/// The preference that turns the hint's offer off (0) or on (1, also when absent).
inline constexpr const char* kHintOfferKey = "HintOffer";

class HintRequest {
public:
    /// The object in the play scene that carries the hint.
    static constexpr const char* kObjectName = "HintGuide";
    /// The player asks for the hint now: the next shot to make shows at once.
    virtual void AskHint() = 0;

protected:
    ~HintRequest() = default;
};

}  // namespace swapshot
