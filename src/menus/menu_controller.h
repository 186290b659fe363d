#pragma once
// The stage select world's controller: its music, and the way back to the title.
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class MenuController : public engine::Component {
public:
    engine::TemplateRef preLoadTitleHole;

    static constexpr const char* kTypeName = "MenuController";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Start() override;
    /// Leaves for the title through a load-title hole at the player.
    void LoadTitle();

private:
    engine::Ref<engine::GameObject> objPlayer;
};

}  // namespace swapshot
