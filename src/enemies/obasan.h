#pragma once
// Charges to the right; whatever player or enemy she runs into dies, and every contact stops her and
// pushes her right again.
#include "enemies/enemy.h"

namespace swapshot {

class Obasan : public Enemy {
public:
    const char* TypeName() const override { return "Obasan"; }
    /// Enemy Init, one small push right, then speed 40 for the pushes after contacts.
    void Init() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Register();
};

}  // namespace swapshot
