#pragma once
// A wall off which shots bounce (its template's material does the bouncing); shift bullets ring on it.
#include "devices/block.h"

namespace swapshot {

class ReflectionWall : public Block {
public:
    static constexpr const char* kTypeName = "ReflectionWall";

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void Init() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// A shot bounces off as off a mirror and goes on from just clear of the face.
    ShotTurn TurnShot(const ShotMeet& meet) const override;
};

}  // namespace swapshot
