#pragma once
// Charges to the right; whatever player or enemy she runs into dies, and every contact stops her and
// pushes her right again.
#include "enemies/enemy.h"

namespace swapshot {

class Obasan : public Enemy {
public:
    static constexpr const char* kTypeName = "Obasan";
    const char* TypeName() const override { return kTypeName; }
    /// Enemy Init, one small push right, then speed 40 for the pushes after contacts.
    void Init() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Register();
};

}  // namespace swapshot
