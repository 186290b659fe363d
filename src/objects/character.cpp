/*
 * Subtracts damage and calls the virtual CharacterDie, so subclasses can replace the death alone.
 */
#include "objects/character.h"

#include "engine/world.h"

namespace swapshot {

void Character::TakeDamage(int damage) {
    HP -= damage;
    if (HP <= 0) CharacterDie();
}

void Character::CharacterDie() { world().Destroy(&gameObject()); }

}  // namespace swapshot
