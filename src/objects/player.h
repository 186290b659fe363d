#pragma once
// The player character: one hit point; it cannot walk and moves only by shifting. A tap fires a shift
// bullet; a tap made during a shift is remembered and fired from the new place when the shift ends.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/template_ref.h"
#include "objects/character.h"

namespace engine {
class Animator;
}

namespace swapshot {

class Player : public Character {
public:
    // Template-set values.
    engine::TemplateRef preDieEffect;
    engine::TemplateRef preShiftingPlayer;
    engine::TemplateRef preShiftingTarget;
    engine::TemplateRef preShiftBullet;
    /// Taps may fire; the camera clears it while it travels from the clear hole to the player.
    bool canFire = true;
    /// Set by the clear hole: the player's physics stays off from then on.
    bool isInvulnerable = false;
    bool isShifting = false;

    static constexpr float SHIFTSPEED = 4;
    static constexpr float startTime = 0;
    static constexpr float endTime = 0.3f;

    static constexpr const char* kTypeName = "Player";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    void Update(float dt) override;

    /// Fires a shift bullet toward the pointer (or remembers the tap during a shift).
    void Fire();
    /// Fires the remembered tap from the player's new place.
    void TypeAheadFire();
    /// Starts a shift with `obj`: both glide into each other's places while the world stands still.
    void Shift(engine::GameObject* obj);
    /// One glide step of a shift, on unscaled time.
    void Move();
    void TakeDamage(int damage) override;
    /// The player's death: sound, death count, the object goes and the death effect appears.
    void CharacterDie() override;

    engine::GameObject* GetTarget() const { return objShiftTarget.get(); }
    bool duringTypeAhead() const { return duringTypeAhead_; }
    int TypeAheadCount() const { return TypeAheadCount_; }
    engine::Vec3 TypeAheadTapPos() const { return TypeAheadTapPos_; }
    float TimeFromFire() const { return TimeFromFire_; }
    float TimeFromEmote() const { return TimeFromEmote_; }

private:
    engine::Sequence TypeAheadWindow();
    void ApplyEmoteRule();
    /// Creates and fires a bullet toward `direction` from the player's place.
    void Shoot(engine::Vec2 direction);
    /// The object named "Items", made at the scene root if the stage has none.
    engine::GameObject* ItemsContainer();

    engine::Ref<engine::GameObject> parParticle;
    engine::Ref<engine::Animator> thisAnim;
    engine::Ref<engine::GameObject> objShiftTarget;
    engine::Ref<engine::GameObject> objShiftingPlayerParticle;
    engine::Ref<engine::GameObject> objShiftingTargetParticle;
    engine::Vec2 FirstPlayerPos, FirstTargetPos;
    float TimeFromFire_ = 0;
    float TimeFromEmote_ = 0;
    bool duringTypeAhead_ = false;
    engine::Vec3 TypeAheadTapPos_;
    int TypeAheadCount_ = 0;
};

}  // namespace swapshot
