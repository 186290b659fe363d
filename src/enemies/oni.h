#pragma once
// Fires a bullet as it initialises and then every `cooltime` seconds, on the side where the player stood
// at the start; every bullet leaves moving left.
#include "enemies/enemy.h"
#include "engine/template_ref.h"

namespace swapshot {

class Oni : public Enemy {
public:
    // Template-set values.
    engine::TemplateRef preBullet;
    float cooltime = 0;

    engine::Ref<engine::GameObject> objItems;
    /// −1 or +1: the side bullets appear on, fixed at the first step.
    float AttackDirection = 0;

    static constexpr const char* kTypeName = "Oni";
    const char* TypeName() const override { return kTypeName; }
    /// The base step (nothing) and the tell before the next shot.
    void Update(float dt) override;

    static void Register();

protected:
    engine::Sequence AttackSequence() override;

private:
    double nextShot = -1;
};

}  // namespace swapshot
