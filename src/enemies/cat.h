#pragma once
// An enemy with no behaviour of its own: it never moves, never attacks and never hurts on contact.
#include "enemies/enemy.h"

namespace swapshot {

class Cat : public Enemy {
public:
    static constexpr const char* kTypeName = "Cat";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
};

}  // namespace swapshot
