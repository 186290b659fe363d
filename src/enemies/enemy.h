#pragma once
// The common base of every enemy: one hit point, speed 2, the player it watches, and an attack sequence
// started as it initialises.
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/template_ref.h"
#include "objects/character.h"

namespace swapshot {

class Player;

class Enemy : public Character {
public:
    /// Movement speed; 2 after Init (the Obasan changes it).
    float speed = 0;

    static constexpr const char* kTypeName = "Enemy";
    const char* TypeName() const override { return kTypeName; }
    /// Stage-object Init, speed 2, HP 1, the player looked up, then the attack sequence started (its first
    /// step runs at once).
    void Init() override;
    /// The base per-frame step: Move, then Attack.
    void Update(float dt) override;
    virtual void Move() {}
    virtual void Attack() {}

    /// Deals `damage` to the player on `other`, if it is the player.
    static void HurtPlayer(engine::GameObject* other, int damage);
    /// Deals `damage` to the enemy on `other`, if it carries an enemy tag.
    static void HurtEnemy(engine::GameObject* other, int damage);

    static void Register();

protected:
    /// The kind's attack sequence; the base one waits 0 seconds once.
    virtual engine::Sequence AttackSequence();
    /// Lights the child "Tell" where the next shot will appear as it comes near: hidden until `lead` seconds
    /// before it, then growing.
    void ShowTell(double secondsToShot, double lead, engine::Vec3 where);
    /// Turns the child "Look" to point along `direction` in the world (how a walker shows where it runs).
    void LookAlong(engine::Vec2 direction);
    /// Creates `tmpl` at a world point, unrotated, under `parent` (the scene root when null).
    static engine::GameObject* SpawnItem(const engine::TemplateRef& tmpl, engine::Vec3 at, engine::GameObject* parent);

    engine::Ref<engine::GameObject> objPlayer;
    engine::Ref<Player> cmpPlayer;

private:
    /// The looks' children, found once.
    engine::GameObject* LooksChild(engine::Ref<engine::GameObject>& cache);
    engine::Ref<engine::GameObject> tell, look;
    bool looksSearched = false;
};

}  // namespace swapshot
