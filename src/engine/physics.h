#pragma once
// 2D physics on Box2D: bodies, colliders, sensors, buffered contact events and ray casts.
//
// Box2D never calls game code: contacts are recorded during a step and dispatched after it, and no body
// or fixture is created or destroyed inside a Box2D callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.h"

// Box2D stays behind the engine: only its names, for the private parts below (engine/box2d_access.h opens them).
class b2World;
class b2Body;
class b2Fixture;
struct b2FixtureDef;
struct b2Vec2;
struct b2AABB;

namespace engine {

struct Box2DAccess;
class Rigidbody2D;
class Collider2D;
class EdgeCollider2D;

/// What one side of a solid contact learns about the other.
struct Collision {
    Collider2D* collider = nullptr;       // this side's collider
    Collider2D* otherCollider = nullptr;  // the other side's collider
    GameObject* gameObject = nullptr;     // the other side's object
    Rigidbody2D* rigidbody = nullptr;     // the other side's body, if any
    std::vector<Vec2> contacts;           // world contact points (one or two)
    Vec2 normal;                          // unit normal pointing from the other side toward this one
    Vec2 relativeVelocity;
};

struct RaycastHit {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;
    /// Whether the cast hit anything.
    explicit operator bool() const { return collider != nullptr; }
};

/// The world's Box2D simulation.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    /// The world's gravity, in units per second squared.
    Vec2 gravity() const;
    /// Sets the world's gravity.
    void SetGravity(Vec2 g);

    /// One fixed step of `dt` seconds: forces, frozen axes, Box2D, then body poses copied to their objects.
    void Step(float dt);
    /// Hands the contacts and sensor overlaps of the last step to the components of both sides.
    void DispatchEvents();
    /// Closest non-sensor collider hit along the ray whose layer is in `layerMask`.
    RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, unsigned layerMask = 0xFFFFFFFFu);
    /// First non-sensor collider in the mask that a circle of `radius` meets when swept from `origin` along
    /// `direction` for `distance`; one the circle already overlaps at `origin` is met at distance 0. `point`
    /// is where the circle touches it (for an overlap, the collider's point nearest the origin).
    RaycastHit CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, unsigned layerMask = 0xFFFFFFFFu);
    /// Every non-sensor collider overlapping the point whose layer is in the mask.
    std::vector<Collider2D*> OverlapPoint(Vec2 point, unsigned layerMask = 0xFFFFFFFFu);
    /// Every collider, sensors included, whose bounds in the broad phase (a little wider than its shapes) meet
    /// the box from `lower` to `upper`; each once.
    std::vector<Collider2D*> CollidersNear(Vec2 lower, Vec2 upper);

    /// Whether colliders on layers `a` and `b` touch at all (all pairs do unless set otherwise).
    void SetLayersCollide(int a, int b, bool collide);
    /// Whether colliders on layers `a` and `b` touch.
    bool LayersCollide(int a, int b) const;
    /// The collision mask bits of a layer.
    uint16_t MaskFor(int layer) const { return masks_[layer & 15]; }

    class Listener;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class EdgeCollider2D;
    friend struct Box2DAccess;
    b2World& box2d() { return *world_; }
    /// Bodies asleep in this box are woken before the next step (a collider appeared there).
    void WakeBodiesIn(const b2AABB& box);
    void RegisterBody(Rigidbody2D* body);
    void UnregisterBody(Rigidbody2D* body);
    /// Before `collider` is rebuilt in place: remembers what it touches and hushes the ends its old shapes
    /// report, so that what still touches the new shapes is not told of a fresh contact.
    void KeepContactsOf(Collider2D& collider);
    struct KeptContact {
        Ref<Collider2D> self, other;
        bool sensor = false;
        bool touching = false;  // the new shapes touch it too
    };
    struct PendingEvent {
        Ref<Collider2D> a, b;
        bool begin = true;
        bool sensor = false;
        std::vector<Vec2> points;
        Vec2 normal;            // from a toward b
        Vec2 relativeVelocity;  // velocity of b relative to a
    };
    friend class Listener;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Rigidbody2D*> bodies_;  // in registration order; null where a body went
    size_t bodyHoles_ = 0;
    std::vector<PendingEvent> events_;
    std::vector<KeptContact> kept_;  // contacts of rebuilt colliders, until the next step has seen them
    // kept_'s entries by their two colliders: a ring of 2,000 lasers rebuilds 2,000 colliders a step, and every
    // contact begun in the step is looked up.
    struct PairHash {
        size_t operator()(const std::pair<const void*, const void*>& p) const {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    std::unordered_map<std::pair<const void*, const void*>, size_t, PairHash> keptAt_;
    KeptContact* FindKept(const Collider2D* self, const Collider2D* other);
    bool hushEnds_ = false;
    std::vector<b2AABB> pendingWake_;
    uint16_t masks_[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                           0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

enum class BodyType { Dynamic, Kinematic, Static };

/// A physics body for its object; colliders on the object and its descendants attach to it.
class Rigidbody2D : public Component {
public:
    // Template-set values.
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;
    bool continuous = false;  // swept collision for fast movers

    ~Rigidbody2D() override;
    /// As a component: an engine part; builds its body on Awake, follows OnEnable/OnDisable and moves by code.
    static constexpr const char* kTypeName = "Rigidbody2D";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    bool IsBehaviour() const override { return false; }
    unsigned Roles() const override { return kRoleBody; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

    /// Linear velocity in units per second.
    Vec2 velocity() const;
    /// Sets the linear velocity; a non-zero one wakes the body.
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    /// Sets the spin, degrees per second counter-clockwise.
    void SetAngularVelocity(float degreesPerSecond);
    /// Adds a force applied over the next physics step.
    void AddForce(Vec2 force);
    /// Whether the body takes part in the simulation at all (off: no motion, no contacts).
    bool simulated() const { return simulated_; }
    /// Takes the body out of the simulation (off) or puts it back where its object stands now.
    void SetSimulated(bool on);
    /// Makes the body dynamic, kinematic or static at once.
    void SetBodyType(BodyType type);
    /// The body's world position as the simulation holds it (the object's before the body exists).
    Vec2 position() const;
    /// The body's mass from its colliders' densities; 0 before the body exists.
    float mass() const;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend struct Box2DAccess;
    b2Body* body() const { return body_; }
    void EnsureBody();
    void BeforeStep();
    void AfterStep();
    void Attach(Collider2D* collider);
    void Detach(Collider2D* collider);
    void ApplySettings();
    bool simulated_ = true;  // beside the settings' flags: no padding
    Vec2 frozenAt_;
    b2Body* body_ = nullptr;
    size_t registeredAt_ = SIZE_MAX;  // place in the physics world's body list
    std::vector<Collider2D*, PoolAllocator<Collider2D*>> attached_;
};

/// Base of every collider. Without a body on its object or an ancestor, it makes a static body of its own.
class Collider2D : public Component {
public:
    static constexpr const char* kTypeName = "Collider2D";
    /// Registers the fields every collider has (a base only: templates name the concrete colliders).
    static void Register();
    bool isTrigger = false;
    Vec2 offset;
    float friction = 0.4f;
    float bounciness = 0;
    /// Bodies bounce off this collider only when they meet it faster than this (units per second); 0 bounces
    /// them at any speed. Where two colliders meet, the lower one holds.
    float bounceThreshold = 1;
    float density = 1;

    ~Collider2D() override;
    /// As a component: an engine part; builds its shapes when live, drops them when not, follows code moves.
    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

    /// Makes the collider a sensor (or solid again) at once.
    void SetTrigger(bool trigger);
    /// The body this collider belongs to (its own object's, or the nearest ancestor's).
    Rigidbody2D* attachedRigidbody() const { return body_.get(); }
    /// World-space bounding box (empty when the collider is off).
    bool Bounds(Vec2& lower, Vec2& upper) const;
    /// Rebuilds the fixtures (after a shape change or a new body above). What touches both the old and the new
    /// shapes stays in contact (no exit and no second enter); what touched only the old ones exits after the
    /// next step.
    void Rebuild();
    /// Rebuilds each of these as Rebuild does, dropping every old shape before making any new one (cheaper for
    /// many at once).
    static void RebuildAll(const std::vector<Collider2D*>& colliders);

protected:
    using FixtureList = std::vector<b2Fixture*, PoolAllocator<b2Fixture*>>;
    /// Maps a point of the object's space into its body's: scaled when the body stands where the object does (a
    /// static collider's own body, or the object's own body), else through the world to a body higher up.
    struct ToBody {
        Vec2 scale{1, 1};
        const GameObject* object = nullptr;  // set when the body is higher up
        const b2Body* body = nullptr;
        b2Vec2 operator()(Vec2 p) const;
    };
    b2Body* ownStatic_ = nullptr;  // the static body of a collider with no body above it
    Vec2 builtScale_{1, 1};
    FixtureList fixtures_;

private:
    friend class Rigidbody2D;
    friend class PhysicsWorld;
    friend struct Box2DAccess;
    const FixtureList& fixtures() const { return fixtures_; }
    void DropFixtures();
    /// Adds the shapes of this collider to `body`; `toBody` maps a point of the object's space into the body's.
    virtual void BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) = 0;
    void Build();
    Ref<Rigidbody2D> body_;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    /// Registered as "BoxCollider2D".
    static constexpr const char* kTypeName = "BoxCollider2D";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();

private:
    void BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    /// Registered as "CircleCollider2D".
    static constexpr const char* kTypeName = "CircleCollider2D";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();

private:
    void BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) override;
};

/// A convex polygon of up to eight points in the object's space.
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;
    /// Registered as "PolygonCollider2D".
    static constexpr const char* kTypeName = "PolygonCollider2D";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();

private:
    void BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) override;
};

/// An open chain of line segments.
class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
    /// The points close into one outline, wound counter-clockwise around the solid it bounds: bodies meet it
    /// from outside only, and where two edges meet in a straight line nothing catches (a chain with ghost
    /// vertices). Otherwise each segment is a two-sided edge of its own.
    bool loop = false;
    /// Sets the points and follows them: the segments built already are moved in place when they can be (an
    /// open chain on its own static body, as many segments as before, none of no length), so what they touch
    /// stays in contact; otherwise the collider is rebuilt.
    void SetPoints(std::vector<Vec2> newPoints);
    /// Registered as "EdgeCollider2D".
    static constexpr const char* kTypeName = "EdgeCollider2D";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();

private:
    void BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) override;
};

}  // namespace engine
