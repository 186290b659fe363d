/*
 * Spawns bullets beside the Ojisan on a timer kept by its attack sequence. The sequence publishes
 * the time of the next shot in nextShot, and Update turns that into the tell at the same spawn
 * point.
 */
#include "enemies/ojisan.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/tags.h"

namespace swapshot {

void Ojisan::Register() {
    engine::Registry::Get()
        .Register<Ojisan>(kTypeName)
        .Base<Enemy>()
        .Field("preBullet", &Ojisan::preBullet)
        .Field("AttackDirection", &Ojisan::AttackDirection)
        .Field("COOLTIME", &Ojisan::COOLTIME);
}

void Ojisan::Init() {
    // Must precede Enemy::Init: the sequence tests this state in its first step and would end at
    // once without it.
    SOstate = "attacking";
    Enemy::Init();
    objItems = world().Find("Items");
    auto* box = gameObject().GetComponent<engine::BoxCollider2D>();
    Sizex = box ? box->size.x : 0;
}

engine::Sequence Ojisan::AttackSequence() {
    while (SOstate == "attacking") {
        nextShot = world().time.time + COOLTIME;
        co_await engine::Wait(COOLTIME);
        SpawnItem(preBullet, SpawnPoint(), objItems.get());
    }
}

void Ojisan::Update(float dt) {
    Enemy::Update(dt);
    ShowTell(nextShot - world().time.time, 0.45, SpawnPoint());
}

engine::Vec3 Ojisan::SpawnPoint() const {
    const engine::Vec3 here = gameObject().position();
    // With a box 2 wide at x = 5 and AttackDirection -1, the bullet appears at 5 - (1 + 1) = 3.
    return {here.x + (Sizex * 0.5f + 1) * static_cast<float>(AttackDirection), here.y, here.z};
}

void Ojisan::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || other->tag != tags::kPlayer) return;
    HurtPlayer(other, 10000);
    CharacterDie();
}

}  // namespace swapshot
