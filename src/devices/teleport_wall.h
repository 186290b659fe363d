#pragma once
// A wall that carries items striking it to just in front of its paired wall, turning their velocity by the
// angle between the two walls. A pair is one template holding both walls, each pointing at the other.
#include "devices/block.h"
#include "engine/object.h"

namespace swapshot {

class TeleportWall : public Block {
public:
    static constexpr const char* kTypeName = "TeleportWall";

    /// The other wall of the pair (set in the template).
    engine::Ref<engine::GameObject> PairTeleportWall;

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void Init() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// A shot bounces off the wall (its material does) and is carried to the pair; without a pair it only
    /// bounces.
    ShotTurn TurnShot(const ShotMeet& meet) const override;

    /// Where an item carried by the wall comes out (just in front of the pair) and its velocity there (turned
    /// by the angle between the two walls); false without a pair.
    bool Carry(engine::Vec2 velocity, engine::Vec2& at, engine::Vec2& out) const;
};

}  // namespace swapshot
