#pragma once
// The clear stand, and the rounding its landing check uses.
#include "engine/math.h"
#include "objects/item.h"

namespace swapshot {

/// Rounds each component to the nearest whole number, an exact half to the even neighbour.
struct Maths {
    /// Each coordinate rounded to the nearest whole number, halves to the even one.
    static engine::Vec2 RoundVector(engine::Vec2 v);
};

/// Reports a player landing on it from above in the debug log.
class ClearStand : public Item {
public:
    static constexpr const char* kTypeName = "ClearStand";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Writes its own kind (it never runs Init).
    void Start() override { sotype = SOType::ClearStand; }
    /// Logs "Clear" when the player lands on it from above.
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace swapshot
