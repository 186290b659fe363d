#pragma once
// The stage select world's controls.
#include "engine/object.h"

namespace swapshot {

/// The stage select world's controls: previous set, next set, back to the title; in "My stages" also the way to
/// the stage editor (`editor`, shown there only).
class MenuButtons : public engine::Component {
public:
    engine::Ref<engine::GameObject> previous, next, title, setLabel, editor;

    static constexpr const char* kTypeName = "MenuButtons";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Start() override;
    void Update(float dt) override;
};

}  // namespace swapshot
