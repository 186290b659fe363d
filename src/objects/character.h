#pragma once
// Base of the player and the enemies: hit points and a death of their own.
#include "objects/stage_object.h"

namespace swapshot {

class Character : public StageObject {
public:
    static constexpr const char* kTypeName = "Character";
    const char* TypeName() const override { return kTypeName; }
    bool isDead() const { return HP <= 0; }
    /// Subtracts `damage` from HP; at 0 or below the character dies (CharacterDie).
    virtual void TakeDamage(int damage);
    /// The character's own death, separate from StageObject::Die. Base: destroys the object.
    virtual void CharacterDie();
    int GetHP() const { return HP; }

protected:
    int HP = 0;
};

}  // namespace swapshot
