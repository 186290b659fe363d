/*
 * Gives enemies their start-up, their per-frame step and helpers for spawning, damage and looks.
 * Init sets the stats, finds the player and only then starts the attack sequence; after that
 * Update drives Move and Attack while the sequence keeps its own timing.
 */
#include "enemies/enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"

namespace swapshot {

void Enemy::Register() { engine::Registry::Get().Register<Enemy>(kTypeName).Base<StageObject>(); }

void Enemy::Init() {
    StageObject::Init();
    speed = 2;
    HP = 1;
    objPlayer = world().FindWithTag(tags::kPlayer);
    cmpPlayer = objPlayer ? objPlayer->GetComponent<Player>() : nullptr;
    // Started last: the first step runs at once and may read objPlayer, as the Oni's does.
    StartSequence(AttackSequence());
}

void Enemy::Update(float) {
    Move();
    Attack();
}

engine::Sequence Enemy::AttackSequence() { co_await engine::Wait(0); }

engine::GameObject* Enemy::LooksChild(engine::Ref<engine::GameObject>& cache) {
    // One search fills both refs, and the flag is set even when nothing is found, so an enemy
    // without these children is not searched again every frame.
    if (!looksSearched) {
        looksSearched = true;
        tell = gameObject().FindChild("Tell");
        look = gameObject().FindChild("Look");
    }
    return cache.get();
}

void Enemy::ShowTell(double secondsToShot, double lead, engine::Vec3 where) {
    engine::GameObject* tell = LooksChild(this->tell);
    if (!tell) return;
    // Passing this test implies lead > 0, so the division below is sound.
    const bool near = secondsToShot >= 0 && secondsToShot < lead;
    if (tell->activeSelf() != near) tell->SetActive(near);
    if (!near) return;
    const float k = static_cast<float>(1.0 - secondsToShot / lead);
    // Grows from 0.4 at `lead` to 1.2 at the shot: with lead 0.45 and 0.09 s left, k is 0.8 and
    // the scale 1.04.
    const float s = 0.4f + 0.8f * k;
    tell->SetLocalScale({s, s, 1});
    tell->SetPosition(where);
}

void Enemy::LookAlong(engine::Vec2 direction) {
    // A direction this short has no usable heading, so the look keeps its last one.
    if (direction.x * direction.x + direction.y * direction.y < 1e-6f) return;
    engine::GameObject* look = LooksChild(this->look);
    if (!look) return;
    // The look points along its local up; its parent's turn is taken out.
    const float degrees = std::atan2(-direction.x, direction.y) * 57.2957795f;
    look->SetLocalRotation(degrees - gameObject().rotation());
}

engine::GameObject* Enemy::SpawnItem(const engine::TemplateRef& tmpl, engine::Vec3 at, engine::GameObject* parent) {
    if (tmpl.empty()) return nullptr;
    const engine::ObjectTemplate* found = engine::Resources::Template(tmpl.name);
    return found ? engine::Instantiate(*found, at, 0, parent) : nullptr;
}

void Enemy::HurtPlayer(engine::GameObject* other, int damage) {
    if (!other || other->tag != tags::kPlayer) return;
    if (auto* player = other->GetComponent<Player>()) player->TakeDamage(damage);
}

void Enemy::HurtEnemy(engine::GameObject* other, int damage) {
    if (!other || !tags::IsEnemy(*other)) return;
    if (auto* enemy = other->GetComponent<Enemy>()) enemy->TakeDamage(damage);
}

}  // namespace swapshot
