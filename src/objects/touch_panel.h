#pragma once
// The play field's pointer-up handler: every release that no control above takes fires the player.
#include "engine/object.h"

namespace swapshot {

class Player;

class TouchPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "TouchPanel";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Start() override;
    void Update(float dt) override;

private:
    engine::Ref<engine::GameObject> player_;
    engine::Ref<Player> cmpPlayer_;
};

}  // namespace swapshot
