#pragma once
// The shift bullet: flies from the player; a shiftable object it strikes starts a shift.
#include "engine/object.h"
#include "engine/template_ref.h"
#include "objects/item.h"

namespace swapshot {

class ShiftBullet : public Item {
public:
    // Template-set values.
    float LIFESPAN = 3;
    float BULLETSPEED = 18;
    engine::TemplateRef DieEffect;

    static constexpr const char* kTypeName = "ShiftBullet";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    void Die() override;
    /// Leaving the camera's view removes the bullet (no effect, no sound).
    void Update(float dt) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Sends the bullet along `velocity` (a unit direction) at BULLETSPEED.
    void Fire(engine::Vec2 velocity);

    /// The shot a player fires, as its shot template makes it.
    struct Shape {
        float radius = 0;  // of the circle collider on the template's root; 0 when it has none
        float reach = 0;   // how far it flies in its life span: LIFESPAN × BULLETSPEED
    };
    /// The shape of the shot the player object fires; zeros without a player or a shot template.
    static Shape ShapeOf(const engine::GameObject* playerObject);

private:
    engine::Sequence LifeSpan();
    static bool Survives(SOType kind) { return kind == SOType::ReflectionWall || kind == SOType::TeleportWall; }
};

}  // namespace swapshot
