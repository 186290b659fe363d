/*
 * A bullet flies straight until it hits something, leaves the view or runs out of time. Player
 * creates it and calls Fire; a hit on a shiftable object calls back into Player::Shift. Only a hit
 * goes through Die and shows the death effect, while timeout and leaving the view destroy the
 * object directly. ShapeOf stands apart and reads the shot's size and range from its template
 * without creating a bullet.
 */
#include "objects/shift_bullet.h"

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"
#include "sound/se_player.h"

namespace swapshot {

void ShiftBullet::Register() {
    engine::Registry::Get()
        .Register<ShiftBullet>(kTypeName)
        .Base<Item>()
        .Field("LIFESPAN", &ShiftBullet::LIFESPAN)
        .Field("BULLETSPEED", &ShiftBullet::BULLETSPEED)
        .Field("DieEffect", &ShiftBullet::DieEffect);
}

void ShiftBullet::Init() {
    Item::Init();
    StartSequence(LifeSpan());
    sotype = SOType::ShiftBullet;
}

engine::Sequence ShiftBullet::LifeSpan() {
    co_await engine::Wait(LIFESPAN);
    world().Destroy(&gameObject());
}

// Expects a direction of length 1, as Player passes; BULLETSPEED supplies the speed.
void ShiftBullet::Fire(engine::Vec2 velocity) {
    if (auto* body = gameObject().GetComponent<engine::Rigidbody2D>()) body->SetVelocity(velocity * BULLETSPEED);
}

// Gives a default Shape when there is no player, no shot reference or no such template. Reach is
// lifetime times speed: 2 seconds at 6 units per second would give 12.
ShiftBullet::Shape ShiftBullet::ShapeOf(const engine::GameObject* playerObject) {
    const Player* shooter = playerObject ? playerObject->GetComponent<Player>() : nullptr;
    if (!shooter || shooter->preShiftBullet.empty()) return {};
    const engine::ObjectTemplate* shot = engine::Resources::Template(shooter->preShiftBullet.name);
    if (!shot) return {};
    Shape shape;
    // Supplies the class's own lifetime and speed for values the template does not set.
    const ShiftBullet defaults;
    float life = defaults.LIFESPAN, speed = defaults.BULLETSPEED;
    for (const auto& component : shot->root.components) {
        if (!component.type) continue;
        // A part read once is its prototype; one read per instance keeps its fields.
        if (component.type->name == "CircleCollider2D") {
            shape.radius = component.prototype
                               ? static_cast<const engine::CircleCollider2D&>(*component.prototype).radius
                               : engine::CircleCollider2D().radius;
            // Fields are read after the prototype or default, so a value written in the template
            // wins.
            for (const auto& field : component.fields)
                if (field.name == "radius") field.ReadNumber(shape.radius);
        } else if (component.type->name == kTypeName) {
            if (component.prototype) {
                const auto& bullet = static_cast<const ShiftBullet&>(*component.prototype);
                life = bullet.LIFESPAN, speed = bullet.BULLETSPEED;
            }
            for (const auto& field : component.fields) {
                if (field.name == "LIFESPAN") field.ReadNumber(life);
                if (field.name == "BULLETSPEED") field.ReadNumber(speed);
            }
        }
    }
    shape.reach = life * speed;
    return shape;
}

void ShiftBullet::Update(float) {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    // The visible area runs from 0 to 1 on both axes, so a bullet is removed as soon as its centre
    // is outside.
    const engine::Vec2 v = camera->WorldToViewportPoint(gameObject().position());
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) world().Destroy(&gameObject());
}

void ShiftBullet::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    // Every contact of the step counts, also after an earlier one has killed the bullet: a shot that
    // touches a wall and a rock at once still swaps. Die keeps the death effect to one.
    if (!other) return;
    if (tags::IsShiftable(*other)) {
        if (Player* player = cmpPlayer.get()) player->Shift(other);
    } else {
        SEPlayer::PlaySE("disapear");
    }
    // An object without a StageObject ends the bullet; one with it does so unless Survives accepts
    // its type. The swap has already been requested by then, so the bullet's end does not cancel
    // it.
    auto* so = other->GetComponent<StageObject>();
    if (!so || !Survives(so->sotype)) Die();
}

void ShiftBullet::Die() {
    if (gameObject().IsDestroying()) return;  // one death, one effect
    if (!DieEffect.empty())
        if (const engine::ObjectTemplate* effect = engine::Resources::Template(DieEffect.name)) {
            const engine::Vec3 here = gameObject().position();
            engine::Instantiate(*effect, {here.x, here.y, 0}, 0, nullptr);
        }
    Item::Die();
}

}  // namespace swapshot
