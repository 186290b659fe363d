#pragma once
// The Box2D side of the physics components, for engine code and the benches that compare the game's world
// with a bare Box2D world. Game code never includes this: it works with the components in engine/physics.h.
#include <box2d/box2d.h>

#include <vector>

#include "engine/physics.h"

namespace engine {

struct Box2DAccess {
    /// The Box2D world behind the world's physics.
    static b2World& World(PhysicsWorld& physics) { return physics.box2d(); }
    /// The Box2D body of a body component (null before it is built or while the component is off).
    static b2Body* Body(const Rigidbody2D& body) { return body.body(); }
    /// The Box2D fixtures a collider built (empty while it is off).
    static const Collider2D::FixtureList& Fixtures(const Collider2D& collider) { return collider.fixtures(); }
};

}  // namespace engine
