/*
 * Answers a collision by creating an effect at the contact points, whatever struck the wall.
 */
#include "devices/wall.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace swapshot {

void Wall::Register() {
    engine::Registry::Get().Register<Wall>(kTypeName).Base<Block>().Copyable().Field("CollideEffect",
                                                                                     &Wall::CollideEffect);
}

void Wall::Init() {
    StageObject::Init();
    sotype = SOType::Wall;
}

void Wall::OnCollisionEnter(const engine::Collision& collision) {
    if (CollideEffect.empty()) return;
    const engine::ObjectTemplate* effect = engine::Resources::Template(CollideEffect.name);
    if (!effect) return;
    // Two contacts in one collision give two effects. They get no parent, so they do not follow
    // the wall.
    for (const engine::Vec2& p : collision.contacts) engine::Instantiate(*effect, {p.x, p.y, 0}, 0, nullptr);
}

}  // namespace swapshot
