#pragma once
// Base of the non-character objects, which mostly need the player.
#include "engine/object.h"
#include "objects/stage_object.h"

namespace swapshot {

class Player;

class Item : public StageObject {
public:
    static constexpr const char* kTypeName = "Item";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    void Die() override;

protected:
    engine::Ref<engine::GameObject> objPlayer;
    engine::Ref<Player> cmpPlayer;
};

}  // namespace swapshot
