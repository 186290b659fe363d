#pragma once
// Fires every COOLTIME seconds a bullet that waits and then launches itself; the first one leaves
// COOLTIME seconds after the stage starts. Touching the player kills both.
#include "enemies/enemy.h"
#include "engine/template_ref.h"

namespace swapshot {

class Ojisan : public Enemy {
public:
    // Template-set values.
    engine::TemplateRef preBullet;
    int AttackDirection = 0;
    float COOLTIME = 0;

    engine::Ref<engine::GameObject> objItems;
    /// The width of its box collider, read at Init.
    float Sizex = 0;

    static constexpr const char* kTypeName = "Ojisan";
    const char* TypeName() const override { return kTypeName; }
    /// "attacking" first, then Enemy Init (the attack sequence starts), then Items and the box width.
    void Init() override;
    /// The base step (nothing) and the tell before the next shot.
    void Update(float dt) override;
    /// The player touched dies, and the Ojisan with it.
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Register();

protected:
    engine::Sequence AttackSequence() override;

private:
    /// One unit beyond its box on the AttackDirection side, along world x.
    engine::Vec3 SpawnPoint() const;
    double nextShot = -1;
};

}  // namespace swapshot
