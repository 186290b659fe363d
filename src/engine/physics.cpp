#include "engine/physics.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/box2d_access.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

bool Finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D aborts on a body placed at a NaN point and turns far ones (near the float range) into NaN in its
// arithmetic: a body is placed no farther out than this, and at the origin for a NaN. Stages stay far inside.
constexpr float kFarthestBodyPlace = 1.0e6f;
float BodyCoordinate(float v) { return v == v ? std::clamp(v, -kFarthestBodyPlace, kFarthestBodyPlace) : 0.0f; }
b2Vec2 BodyPlace(const GameObject& object) {
    const Vec3 p = object.position();
    return {BodyCoordinate(p.x), BodyCoordinate(p.y)};
}
float BodyAngle(const GameObject& object) {
    const float degrees = object.rotation();
    return std::isfinite(degrees) ? degrees * kDegToRad : 0.0f;
}

b2BodyType B2Type(BodyType type) {
    return type == BodyType::Dynamic ? b2_dynamicBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
}

// Box2D refuses (by assertion) a polygon whose points weld into fewer than three or lie on one line, as a
// zero scale or a huge coordinate can make them; such a shape is left out instead.
// At most b2_maxPolygonVertices points.
bool UsablePolygon(const b2Vec2* points, int count) {
    b2Vec2 distinct[b2_maxPolygonVertices];
    int kept = 0;
    // Half the linear slop is the distance at which Box2D's own polygon code merges points, so
    // this count of distinct points agrees with what b2PolygonShape::Set will see.
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        bool unique = true;
        for (int k = 0; k < kept; ++k)
            if (b2DistanceSquared(p, distinct[k]) < weld * weld) unique = false;
        if (unique) distinct[kept++] = p;
    }
    if (kept < 3) return false;
    // The sum of cross products around the loop is twice the signed area, and fabs makes the
    // winding irrelevant. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2,
    // while points on one line give about 0 and are refused.
    float area = 0;
    for (int i = 0; i < kept; ++i) area += b2Cross(distinct[i], distinct[(i + 1) % kept]);
    return std::fabs(area) > 4 * b2_epsilon;
}

// Rebuilds the colliders in `o`'s subtree that have shapes on another body than `body`.
void AdoptColliders(GameObject& o, Rigidbody2D* body) {
    for (auto& c : o.components()) {
        // Colliders are neither behaviours, bodies nor renderers: the cast is tried on few components.
        if (c->IsBehaviour() || c->Roles() != 0) continue;
        if (auto* collider = detail::ComponentAs<Collider2D>(c.get());
            collider && collider->attachedRigidbody() != body && !Box2DAccess::Fixtures(*collider).empty())
            collider->Rebuild();
    }
    for (auto& child : o.children()) AdoptColliders(*child, body);
}

// Relies on Build storing a Collider2D pointer in the user data of each fixture it defines; the
// cast back must name that same type.
Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

// Calls `hook` on every live behaviour of `object` (and of the body's object, when the body sits higher up).
template <class Hook>
void SendToObject(GameObject& object, Hook&& hook) {
    const auto& components = object.components();
    const size_t count = components.size();
    // A hook may add or remove components, so the list is indexed and its size checked again on
    // every pass instead of holding iterators. The count taken beforehand keeps components added
    // by a hook from receiving the event that created them.
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsBehaviour() && c->isActiveAndEnabled()) hook(*c);
    }
}

// Delivers to the collider's own object first, then to the object carrying the body if that is
// another one, so a script beside the body hears about contacts of child colliders. The body's
// object is held through a Ref and tested again, since a hook in the first round may destroy it.
template <class Hook>
void SendToSide(Collider2D& self, Hook&& hook) {
    GameObject& object = self.gameObject();
    Ref<GameObject> bodyObject;
    if (auto* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &object) bodyObject = &rb->gameObject();
    SendToObject(object, hook);
    if (bodyObject) SendToObject(*bodyObject, hook);
}

}  // namespace

// ---- contact recording ----

class PhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& owner) : owner_(owner) {}

    void BeginContact(b2Contact* contact) override {
        if (!owner_.kept_.empty()) {
            Collider2D* a = ColliderOf(contact->GetFixtureA());
            Collider2D* b = ColliderOf(contact->GetFixtureB());
            bool kept = false;
            for (KeptContact* k : {owner_.FindKept(a, b), owner_.FindKept(b, a)})
                if (k) kept = k->touching = true;
            if (kept) return;
        }
        Record(contact, true);
    }
    void EndContact(b2Contact* contact) override {
        if (!owner_.hushEnds_) Record(contact, false);
    }

private:
    // Runs inside Box2D, where bodies and fixtures must not be created or destroyed, so it only
    // copies what the hooks will need. An event with a sensor on either side, or the end of a
    // contact, carries no points, normal or velocity; those fields keep their defaults.
    void Record(b2Contact* contact, bool begin) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        PendingEvent e;
        e.a = ColliderOf(fa);
        e.b = ColliderOf(fb);
        e.begin = begin;
        e.sensor = fa->IsSensor() || fb->IsSensor();
        if (begin && !e.sensor) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            // b2WorldManifold has no count of its own, so the valid length of its points array
            // comes from the local manifold.
            const int count = contact->GetManifold()->pointCount;
            for (int i = 0; i < count; ++i) e.points.push_back(FromB2(manifold.points[i]));
            e.normal = FromB2(manifold.normal);
            if (count > 0) {
                const b2Vec2 p = manifold.points[0];
                // The velocity of b's body minus that of a's, both taken at the first contact
                // point so that spin counts. It is read before the solver answers the contact, so
                // it still shows the speed of approach: b falling at (0,-5) onto a resting a gives
                // (0,-5).
                e.relativeVelocity = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                                            fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
            }
        }
        owner_.events_.push_back(std::move(e));
    }
    PhysicsWorld& owner_;
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
}

// Members are destroyed in reverse order of declaration, so the listener goes before the world;
// the world must give up its pointer to it first.
PhysicsWorld::~PhysicsWorld() { world_->SetContactListener(nullptr); }

Vec2 PhysicsWorld::gravity() const { return FromB2(world_->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { world_->SetGravity(ToB2(g)); }

// Box2D lets two fixtures touch only if each one's mask holds the other's category, so both rows
// change together to keep the table symmetric. Layer numbers wrap at 16, so 17 means layer 1.
// Build copies the mask into the fixture definition, so a change here reaches fixtures built
// afterwards.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    a &= 15;
    b &= 15;
    if (collide) {
        masks_[a] |= static_cast<uint16_t>(1u << b);
        masks_[b] |= static_cast<uint16_t>(1u << a);
    } else {
        masks_[a] &= static_cast<uint16_t>(~(1u << b));
        masks_[b] &= static_cast<uint16_t>(~(1u << a));
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return (masks_[a & 15] >> (b & 15)) & 1u; }

// The body remembers its index, which lets UnregisterBody find it without a search. The index must
// be kept in step whenever the list is compacted.
void PhysicsWorld::RegisterBody(Rigidbody2D* body) {
    body->registeredAt_ = bodies_.size();
    bodies_.push_back(body);
}

void PhysicsWorld::UnregisterBody(Rigidbody2D* body) {
    // A hole keeps the others in registration order (the order poses are copied back in); holes are swept
    // once they are half the list.
    const size_t at = body->registeredAt_;
    // A body not in the list holds SIZE_MAX and fails the range test, so unregistering twice does
    // nothing.
    if (at >= bodies_.size() || bodies_[at] != body) return;
    bodies_[at] = nullptr;
    body->registeredAt_ = SIZE_MAX;
    // Compaction starts when holes outnumber half the entries: in a list of 4, the first and
    // second removals leave holes, and the third (3 * 2 > 4) shrinks the list to 1. Survivors
    // slide down in order and get their new index.
    if (++bodyHoles_ * 2 > bodies_.size()) {
        size_t kept = 0;
        for (Rigidbody2D* b : bodies_)
            if (b) {
                b->registeredAt_ = kept;
                bodies_[kept++] = b;
            }
        bodies_.resize(kept);
        bodyHoles_ = 0;
    }
}

namespace {
// Box2D keeps a fixture's broad-phase proxies to itself; a class derived from it may name them.
struct FixtureProxies : b2Fixture {
    static constexpr b2FixtureProxy* b2Fixture::*kProxies = &FixtureProxies::m_proxies;
    static constexpr int32 b2Fixture::*kCount = &FixtureProxies::m_proxyCount;
};
}  // namespace

void PhysicsWorld::WakeBodiesIn(const b2AABB& box) { pendingWake_.push_back(box); }

void PhysicsWorld::Step(float dt) {
    if (!pendingWake_.empty()) {
        // A sleeping body wakes when its box in Box2D's broad phase (the enlarged one Box2D's own queries meet)
        // overlaps the box of a shape made since the last step. Few bodies sleep: they are looked at, rather
        // than the tree searched around every new shape (lasers and shots are made each frame).
        const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
        for (Rigidbody2D* rb : bodies_) {
            b2Body* b = rb ? rb->body() : nullptr;
            if (!b || b->GetType() != b2_dynamicBody || b->IsAwake() || !b->IsEnabled()) continue;
            bool reached = false;
            for (b2Fixture* f = b->GetFixtureList(); f && !reached; f = f->GetNext())
                for (int i = 0; i < f->*FixtureProxies::kCount && !reached; ++i) {
                    const b2AABB& fat = broadPhase.GetFatAABB((f->*FixtureProxies::kProxies)[i].proxyId);
                    for (const b2AABB& box : pendingWake_)
                        if (b2TestOverlap(fat, box)) reached = true;
                }
            if (reached) b->SetAwake(true);
        }
        pendingWake_.clear();
    }
    for (auto* body : bodies_)
        if (body) body->BeforeStep();
    world_->Step(dt, 8, 3);
    for (auto* body : bodies_)
        if (body) body->AfterStep();
    // A rebuilt collider's new shapes have met whatever they touch: the contacts they lost end now.
    for (KeptContact& k : kept_)
        if (!k.touching && k.self && k.other) {
            PendingEvent e;
            e.a = k.self;
            e.b = k.other;
            e.begin = false;
            e.sensor = k.sensor;
            events_.push_back(std::move(e));
        }
    kept_.clear();
    keptAt_.clear();
}

PhysicsWorld::KeptContact* PhysicsWorld::FindKept(const Collider2D* self, const Collider2D* other) {
    auto it = keptAt_.find({self, other});
    if (it == keptAt_.end()) return nullptr;
    KeptContact& k = kept_[it->second];
    // The handles, not the addresses, say whether they are still the same colliders.
    return k.self.get() == self && k.other.get() == other ? &k : nullptr;
}

void PhysicsWorld::KeepContactsOf(Collider2D& collider) {
    for (b2Fixture* fixture : collider.fixtures()) {
        for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
            b2Contact* contact = edge->contact;
            b2Fixture* fa = contact->GetFixtureA();
            b2Fixture* fb = contact->GetFixtureB();
            if (!contact->IsTouching() || (fa != fixture && fb != fixture)) continue;
            Collider2D* other = ColliderOf(fa == fixture ? fb : fa);
            if (!other || other == &collider) continue;
            if (!FindKept(&collider, other)) {
                keptAt_[{&collider, other}] = kept_.size();
                kept_.push_back({Ref<Collider2D>(&collider), Ref<Collider2D>(other), fa->IsSensor() || fb->IsSensor()});
            }
        }
    }
}

void PhysicsWorld::DispatchEvents() {
    std::vector<PendingEvent> events;
    // Taking the queue out first leaves events_ empty for the hooks. Destroying a touching fixture
    // in a hook makes Box2D report an end of contact, which then lands in the new queue for the
    // next dispatch instead of growing the vector being walked.
    events.swap(events_);
    for (auto& e : events) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        // A begin is dropped if either side has been switched off since the step, but an end still
        // goes out, because switching a collider off is itself a way for a contact to end.
        if (e.begin && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) continue;
        if (e.sensor) {
            // Each side hears about the other: the sensor and the body entering it.
            Ref<Collider2D> ra(a), rb(b);
            SendToSide(*a, [&](Component& c) {
                if (rb) e.begin ? c.OnTriggerEnter(*rb) : c.OnTriggerExit(*rb);
            });
            // The hooks of the first side may have destroyed either collider, so both are looked
            // up again before the second side is told.
            if (ra && rb)
                SendToSide(*rb, [&](Component& c) {
                    if (ra) e.begin ? c.OnTriggerEnter(*ra) : c.OnTriggerExit(*ra);
                });
            continue;
        }
        // Builds the view from one side: `self` is the receiver, and the object and body are those
        // of `other`. The caller passes the normal and velocity already turned for that side.
        auto makeCollision = [&](Collider2D* self, Collider2D* other, Vec2 normal, Vec2 relative) {
            Collision c;
            c.collider = self;
            c.otherCollider = other;
            c.gameObject = &other->gameObject();
            c.rigidbody = other->attachedRigidbody();
            c.contacts = e.points;
            c.normal = normal;
            c.relativeVelocity = relative;
            return c;
        };
        Ref<Collider2D> ra(a), rb(b);
        {
            // The stored normal runs from a to b and the velocity is b's relative to a. Side a
            // needs the normal flipped but the velocity as it is; side b needs the opposite. With
            // a floor as a and b landing at (0,-5), a gets normal (0,-1) and velocity (0,-5), b
            // gets (0,1) and (0,5).
            const Collision ca = makeCollision(a, b, -e.normal, e.relativeVelocity);
            SendToSide(*a, [&](Component& c) { e.begin ? c.OnCollisionEnter(ca) : c.OnCollisionExit(ca); });
        }
        if (ra && rb) {
            const Collision cb = makeCollision(rb.get(), ra.get(), e.normal, -e.relativeVelocity);
            SendToSide(*rb, [&](Component& c) { e.begin ? c.OnCollisionEnter(cb) : c.OnCollisionExit(cb); });
        }
    }
}

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, unsigned layerMask) {
    struct Callback : b2RayCastCallback {
        unsigned mask;
        RaycastHit hit;
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            if (fixture->IsSensor()) return -1;  // sensors never stop a ray
            Collider2D* c = ColliderOf(fixture);
            if (!c || !(mask & (1u << (c->gameObject().layer & 31)))) return -1;
            hit.collider = c;
            hit.point = FromB2(point);
            hit.normal = FromB2(normal);
            hit.fraction = fraction;
            return fraction;  // keep looking for a closer one
        }
    } callback;
    callback.mask = layerMask;
    const Vec2 dir = direction.Normalized();
    if (dir.Length() == 0 || distance <= 0) return {};
    const b2Vec2 from = ToB2(origin), to = ToB2(origin + dir * distance);
    // Box2D aborts on a ray of no length, as a short one far out rounds to; such a ray meets nothing.
    if (!Finite(from) || !Finite(to) || !((to - from).LengthSquared() > 0)) return {};
    world_->RayCast(&callback, from, to);
    callback.hit.distance = callback.hit.fraction * distance;
    return callback.hit;
}

RaycastHit PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, unsigned layerMask) {
    const Vec2 dir = direction.Normalized();
    if (dir.Length() == 0 || distance <= 0 || radius <= 0) return {};
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform start;
    start.Set(ToB2(origin), 0);
    const b2Vec2 translation = ToB2(dir * distance);
    if (!Finite(start.p) || !Finite(translation) || !((start.p + translation - start.p).LengthSquared() > 0)) return {};
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* fixture) override {
            found.push_back(fixture);
            return true;
        }
    } query;
    b2AABB sweep;
    const b2Vec2 end = start.p + translation, pad(radius, radius);
    sweep.lowerBound = b2Min(start.p, end) - pad;
    sweep.upperBound = b2Max(start.p, end) + pad;
    world_->QueryAABB(&query, sweep);

    RaycastHit best;
    best.fraction = 2;
    b2DistanceProxy circleProxy;
    circleProxy.Set(&circle, 0);
    for (b2Fixture* fixture : query.found) {
        Collider2D* c = ColliderOf(fixture);
        if (fixture->IsSensor() || !c || !(layerMask & (1u << (c->gameObject().layer & 31)))) continue;
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& at = fixture->GetBody()->GetTransform();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2DistanceProxy shapeProxy;
            shapeProxy.Set(shape, child);
            float fraction = 0;
            b2Vec2 point, normal(0, 0);
            if (b2TestOverlap(shape, child, &circle, 0, at, start)) {
                // Already touching where the sweep starts.
                b2DistanceInput input;
                input.proxyA = shapeProxy;
                input.proxyB = circleProxy;
                input.transformA = at;
                input.transformB = start;
                input.useRadii = false;
                b2SimplexCache cache;
                cache.count = 0;
                b2DistanceOutput output;
                b2Distance(&output, &cache, &input);
                if (output.distance > 0) {
                    point = output.pointA;
                    normal = start.p - output.pointA;
                    normal.Normalize();
                } else {
                    // The centre lies inside the shape: the collider's own place is on it.
                    point = ToB2(c->gameObject().position().xy());
                }
            } else {
                b2ShapeCastInput input;
                input.proxyA = shapeProxy;
                input.proxyB = circleProxy;
                input.transformA = at;
                input.transformB = start;
                input.translationB = translation;
                b2ShapeCastOutput output;
                if (!b2ShapeCast(&output, &input)) continue;
                fraction = output.lambda;
                point = output.point;
                normal = output.normal;
            }
            if (fraction < best.fraction) {
                best.collider = c;
                best.fraction = fraction;
                best.point = FromB2(point);
                best.normal = FromB2(normal);
            }
        }
    }
    if (!best.collider) return {};
    best.distance = best.fraction * distance;
    return best;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vec2 point, unsigned layerMask) {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        unsigned mask;
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = ColliderOf(fixture);
            // The box query yields only candidates, so TestPoint decides on the true shape.
            // Box2D's edges have no inside and fail this test, so an EdgeCollider2D is not
            // returned. The search in `found` keeps a collider with several fixtures from being
            // listed twice.
            if (!fixture->IsSensor() && c && (mask & (1u << (c->gameObject().layer & 31))) && fixture->TestPoint(p) &&
                std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
            return true;
        }
    } query;
    query.p = ToB2(point);
    query.mask = layerMask;
    b2AABB box;
    // The tiny margin gives the query box some area around the point; it does not widen the
    // result, since TestPoint uses the point itself.
    box.lowerBound = query.p - b2Vec2(0.001f, 0.001f);
    box.upperBound = query.p + b2Vec2(0.001f, 0.001f);
    world_->QueryAABB(&query, box);
    return query.found;
}

std::vector<Collider2D*> PhysicsWorld::CollidersNear(Vec2 lower, Vec2 upper) {
    struct Query : b2QueryCallback {
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* fixture) override {
            // A collider's fixtures come one after another (one per shape, made together).
            if (Collider2D* c = ColliderOf(fixture); c && (found.empty() || found.back() != c)) found.push_back(c);
            return true;
        }
    } query;
    b2AABB box;
    box.lowerBound = ToB2(lower);
    box.upperBound = ToB2(upper);
    if (!Finite(box.lowerBound) || !Finite(box.upperBound)) return {};
    world_->QueryAABB(&query, box);
    std::sort(query.found.begin(), query.found.end());
    query.found.erase(std::unique(query.found.begin(), query.found.end()), query.found.end());
    return query.found;
}

// ---- Rigidbody2D ----

Rigidbody2D::~Rigidbody2D() {
    if (body_ && world().tearingDown()) return;  // the whole physics world goes next
    for (auto* c : attached_) c->DropFixtures();
    attached_.clear();
    if (body_) {
        world().physics().UnregisterBody(this);
        // DestroyBody frees every fixture still on the body, so it comes after the colliders have
        // been told to drop their pointers.
        world().physics().box2d().DestroyBody(body_);
    }
}

void Rigidbody2D::Awake() {
    // An enabled body is made by OnEnable, which follows at once.
    if (!enabled()) EnsureBody();
}

void Rigidbody2D::EnsureBody() {
    if (body_) return;
    GameObject& object = gameObject();
    b2BodyDef def;
    def.position = BodyPlace(object);
    def.angle = BodyAngle(object);
    def.enabled = simulated_ && object.activeInHierarchy() && enabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Made with its settings, as ApplySettings would leave them: no change of type after the fact.
    def.type = B2Type(bodyType);
    def.gravityScale = gravityScale;
    def.linearDamping = linearDrag;
    def.angularDamping = angularDrag;
    def.fixedRotation = freezeRotation;
    def.bullet = continuous;
    body_ = world().physics().box2d().CreateBody(&def);
    world().physics().RegisterBody(this);
    // Colliders already built below take this body from now on (none, while a template is being created).
    AdoptColliders(object, this);
}

// The settings are plain public fields, so writing one does not reach Box2D by itself. This copies
// them over, and runs on enabling and from SetBodyType; before the body exists nothing is lost, as
// EnsureBody reads the same fields.
void Rigidbody2D::ApplySettings() {
    if (!body_) return;
    body_->SetType(B2Type(bodyType));
    body_->SetGravityScale(gravityScale);
    body_->SetLinearDamping(linearDrag);
    body_->SetAngularDamping(angularDrag);
    body_->SetFixedRotation(freezeRotation);
    body_->SetBullet(continuous);
}

void Rigidbody2D::OnEnable() {
    if (!body_) {
        // Made now, with the settings and the pose of now, and enabled: nothing more to bring up to date.
        EnsureBody();
        return;
    }
    ApplySettings();
    body_->SetTransform(BodyPlace(gameObject()), BodyAngle(gameObject()));
    body_->SetEnabled(simulated_);
}

void Rigidbody2D::OnDisable() {
    if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnTransformChanged() {
    if (!body_) return;
    body_->SetTransform(BodyPlace(gameObject()), BodyAngle(gameObject()));
    body_->SetAwake(true);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : Vec2{}; }

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!Finite(ToB2(v))) return;  // Box2D would carry a NaN into the body's place
    EnsureBody();
    body_->SetLinearVelocity(ToB2(v));
    if (v.x != 0 || v.y != 0) body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0.0f; }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    EnsureBody();
    body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
    if (degreesPerSecond != 0) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force) {
    if (!Finite(ToB2(force))) return;
    EnsureBody();
    body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    if (body_ && isActiveAndEnabled()) {
        if (on) body_->SetTransform(BodyPlace(gameObject()), BodyAngle(gameObject()));
        body_->SetEnabled(on);
    }
}

void Rigidbody2D::SetBodyType(BodyType type) {
    bodyType = type;
    ApplySettings();
}

Vec2 Rigidbody2D::position() const { return body_ ? FromB2(body_->GetPosition()) : gameObject().position().xy(); }

float Rigidbody2D::mass() const { return body_ ? body_->GetMass() : 0.0f; }

// Remembers the position and removes velocity along frozen axes. That alone is not enough, since
// contacts can still push the body during the step, so AfterStep puts the frozen coordinate back:
// a body at x = 3 pushed to 3.02 returns to 3 while y moves freely.
void Rigidbody2D::BeforeStep() {
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return;
    frozenAt_ = FromB2(body_->GetPosition());
    if (freezePositionX || freezePositionY) {
        b2Vec2 v = body_->GetLinearVelocity();
        if (freezePositionX) v.x = 0;
        if (freezePositionY) v.y = 0;
        body_->SetLinearVelocity(v);
    }
}

void Rigidbody2D::AfterStep() {
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody || !body_->IsAwake()) return;
    b2Vec2 p = body_->GetPosition();
    if (!Finite(p) || !std::isfinite(body_->GetAngle())) {
        // Nothing placed in a stage gets here; should the arithmetic ever fail, the body stops where it was.
        p = ToB2(frozenAt_);
        body_->SetTransform(p, 0);
        body_->SetLinearVelocity({0, 0});
        body_->SetAngularVelocity(0);
    }
    if (freezePositionX || freezePositionY) {
        if (freezePositionX) p.x = frozenAt_.x;
        if (freezePositionY) p.y = frozenAt_.y;
        body_->SetTransform(p, body_->GetAngle());
    }
    gameObject().SetPoseFromPhysics(FromB2(p), body_->GetAngle() * kRadToDeg);
}

void Rigidbody2D::Attach(Collider2D* collider) {
    if (std::find(attached_.begin(), attached_.end(), collider) == attached_.end()) attached_.push_back(collider);
}

void Rigidbody2D::Detach(Collider2D* collider) { std::erase(attached_, collider); }

// ---- Collider2D ----

Collider2D::~Collider2D() {
    // A collider that never built (one made to read its defaults) has no object to ask.
    const bool built = !fixtures_.empty() || ownStatic_ || body_;
    if (built && !world().tearingDown()) DropFixtures();
}

void Collider2D::OnEnable() { Build(); }

void Collider2D::OnDisable() { DropFixtures(); }

void Collider2D::Rebuild() {
    if (!isActiveAndEnabled()) {
        DropFixtures();
        return;
    }
    PhysicsWorld& physics = world().physics();
    physics.KeepContactsOf(*this);
    physics.hushEnds_ = true;
    DropFixtures();
    physics.hushEnds_ = false;
    Build();
}

void Collider2D::RebuildAll(const std::vector<Collider2D*>& colliders) {
    // Every old shape goes before any new one is made: Box2D looks for each shape it drops among the shapes
    // made since its last step, so alternating the two costs the square of their number.
    std::vector<Collider2D*> live;
    for (Collider2D* c : colliders) {
        if (!c->isActiveAndEnabled()) {
            c->DropFixtures();
            continue;
        }
        PhysicsWorld& physics = c->world().physics();
        physics.KeepContactsOf(*c);
        physics.hushEnds_ = true;
        c->DropFixtures();
        physics.hushEnds_ = false;
        live.push_back(c);
    }
    for (Collider2D* c : live) c->Build();
}

// Sensor state can change on live fixtures, so no rebuild is needed; the field carries it over to
// later builds.
void Collider2D::SetTrigger(bool trigger) {
    isTrigger = trigger;
    for (auto* f : fixtures_) f->SetSensor(trigger);
}

void Collider2D::OnTransformChanged() {
    if (!ownStatic_ && !body_) return;  // nothing built yet: the shapes are made where the object stands
    const bool rescaled = !(gameObject().lossyScale() == builtScale_);
    if (ownStatic_) {
        // A static collider moved by code: its own body follows; a scale change needs new shapes.
        ownStatic_->SetTransform(BodyPlace(gameObject()), BodyAngle(gameObject()));
        if (rescaled) Rebuild();
    } else if (auto* rb = body_.get(); rb && (&rb->gameObject() != &gameObject() || rescaled)) {
        // Shapes on a body higher up sit at this object's offset from it.
        Rebuild();
    }
}

// Fixtures are destroyed through the body that holds them, and only then are the pointers and the
// link to the body cleared. A static body of the collider's own takes its fixtures with it.
// Calling this with nothing built is harmless, which Rebuild relies on.
void Collider2D::DropFixtures() {
    if (auto* rb = body_.get()) {
        if (rb->body())
            for (auto* f : fixtures_) rb->body()->DestroyFixture(f);
        rb->Detach(this);
    }
    fixtures_.clear();
    body_.reset();
    if (ownStatic_) {
        world().physics().box2d().DestroyBody(ownStatic_);
        ownStatic_ = nullptr;
    }
}

b2Vec2 Collider2D::ToBody::operator()(Vec2 p) const {
    if (object) return body->GetLocalPoint(ToB2(object->TransformPoint(Vec3(p)).xy()));
    return {p.x * scale.x, p.y * scale.y};
}

void Collider2D::Build() {
    if (!fixtures_.empty() || ownStatic_) return;
    GameObject& object = gameObject();
    Rigidbody2D* rb = nullptr;
    for (GameObject* o = &object; o && !rb; o = o->parent())
        if (o->bodyCount() > 0) rb = o->GetComponent<Rigidbody2D>();
    b2FixtureDef def;
    def.isSensor = isTrigger;
    def.friction = friction;
    def.restitution = bounciness;
    def.restitutionThreshold = std::max(0.0f, bounceThreshold);
    def.density = std::max(0.0f, density);  // Box2D aborts on a negative density
    def.filter.categoryBits = static_cast<uint16_t>(1u << (object.layer & 15));
    def.filter.maskBits = world().physics().MaskFor(object.layer);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2Body* target = nullptr;
    ToBody toBody;
    if (rb) {
        rb->EnsureBody();
        target = rb->body();
        body_ = rb;
        rb->Attach(this);
        if (&rb->gameObject() == &object) {
            // The body stands where the object does: only the object's scale applies (and no precision is
            // lost far from the origin).
            toBody.scale = object.lossyScale();
        } else {
            toBody.object = &object;
            toBody.body = target;
        }
    } else {
        b2BodyDef bd;
        bd.type = b2_staticBody;
        bd.position = BodyPlace(object);
        bd.angle = BodyAngle(object);
        bd.userData.pointer = 0;
        ownStatic_ = world().physics().box2d().CreateBody(&bd);
        target = ownStatic_;
        toBody.scale = object.lossyScale();
    }
    builtScale_ = object.lossyScale();
    b2Fixture* oldHead = target->GetFixtureList();
    BuildShapes(target, def, toBody);
    // Box2D prepends new fixtures: collect the ones made now.
    for (b2Fixture* f = target->GetFixtureList(); f && f != oldHead; f = f->GetNext()) fixtures_.push_back(f);
    // A resting body would never notice a collider that appears on it (a hole opening under the player):
    // whatever sleeps there is woken before the next step.
    for (b2Fixture* f : fixtures_)
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world().physics().WakeBodiesIn(f->GetAABB(i));
}

// Returns false and leaves both outputs untouched when nothing is built. The boxes are those Box2D
// stores for its own collision search, so they can be somewhat larger than the shapes and lag
// behind a move.
bool Collider2D::Bounds(Vec2& lower, Vec2& upper) const {
    if (fixtures_.empty()) return false;
    b2AABB box = fixtures_[0]->GetAABB(0);
    for (auto* f : fixtures_)
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) box.Combine(f->GetAABB(i));
    lower = FromB2(box.lowerBound);
    upper = FromB2(box.upperBound);
    return true;
}

void BoxCollider2D::BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) {
    const Vec2 h = size * 0.5f;
    b2Vec2 corners[4] = {toBody(offset + Vec2{-h.x, -h.y}), toBody(offset + Vec2{h.x, -h.y}),
                         toBody(offset + Vec2{h.x, h.y}), toBody(offset + Vec2{-h.x, h.y})};
    b2PolygonShape shape;
    // An axis-aligned box in the body's space (the usual wall) skips the general hull computation, and the
    // check for welded or lined-up corners when its sides are longer than the weld distance.
    const bool aligned = corners[0].y == corners[1].y && corners[1].x == corners[2].x && corners[2].y == corners[3].y &&
                         corners[3].x == corners[0].x;
    const float width = std::fabs(corners[1].x - corners[0].x), height = std::fabs(corners[2].y - corners[1].y);
    const bool plainlyUsable =
        aligned && width > b2_linearSlop && height > b2_linearSlop && std::isfinite(width) && std::isfinite(height);
    if (!plainlyUsable && !UsablePolygon(corners, 4)) return;
    if (aligned && width != 0 && height != 0)
        shape.SetAsBox(width * 0.5f, height * 0.5f, 0.5f * (corners[0] + corners[2]), 0);
    else
        shape.Set(corners, 4);
    b2FixtureDef d = def;
    d.shape = &shape;
    body->CreateFixture(&d);
}

void CircleCollider2D::BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) {
    const Vec2 s = gameObject().lossyScale();
    b2CircleShape shape;
    shape.m_p = toBody(offset);
    shape.m_radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    b2FixtureDef d = def;
    d.shape = &shape;
    body->CreateFixture(&d);
}

void PolygonCollider2D::BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) {
    if (points.size() < 3) return;
    b2Vec2 mapped[b2_maxPolygonVertices];
    const int count = static_cast<int>(std::min<size_t>(points.size(), b2_maxPolygonVertices));
    for (int i = 0; i < count; ++i) mapped[i] = toBody(offset + points[i]);
    // A stage holds many copies of one rock: Box2D's hull of the same points is the same shape, so the last
    // one made is reused when the points match bit for bit (kept per thread, so that a world built on another
    // thread never reads it half-written).
    struct LastHull {
        b2Vec2 points[b2_maxPolygonVertices];
        int count = 0;
        b2PolygonShape shape;
    };
    thread_local LastHull last;
    if (count != last.count || std::memcmp(mapped, last.points, sizeof(b2Vec2) * count) != 0) {
        if (!UsablePolygon(mapped, count)) return;
        last.shape.Set(mapped, count);
        std::memcpy(last.points, mapped, sizeof(b2Vec2) * count);
        last.count = count;
    }
    b2FixtureDef d = def;
    d.shape = &last.shape;
    body->CreateFixture(&d);
}

void EdgeCollider2D::BuildShapes(b2Body* body, const b2FixtureDef& def, const ToBody& toBody) {
    if (loop) {
        // Box2D asserts on a loop of fewer than three points or with points closer than its slop.
        std::vector<b2Vec2> corners;
        for (const Vec2& p : points) {
            const b2Vec2 at = toBody(offset + p);
            if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
            if (corners.empty() || b2DistanceSquared(corners.back(), at) >= 4 * b2_linearSlop * b2_linearSlop)
                corners.push_back(at);
        }
        while (corners.size() > 1 &&
               b2DistanceSquared(corners.front(), corners.back()) < 4 * b2_linearSlop * b2_linearSlop)
            corners.pop_back();
        if (corners.size() < 3) return;
        b2ChainShape chain;
        chain.CreateLoop(corners.data(), static_cast<int32>(corners.size()));
        b2FixtureDef d = def;
        d.shape = &chain;
        body->CreateFixture(&d);
        return;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const b2Vec2 a = toBody(offset + points[i]), b = toBody(offset + points[i + 1]);
        // A segment of no length has no normal; Box2D would divide by zero on it.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
            b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop)
            continue;
        b2EdgeShape shape;
        shape.SetTwoSided(a, b);
        b2FixtureDef d = def;
        d.shape = &shape;
        body->CreateFixture(&d);
    }
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> newPoints) {
    points = std::move(newPoints);
    b2Body* body = ownStatic_;
    bool inPlace = body && !loop && !fixtures_.empty() && fixtures_.size() + 1 == points.size() &&
                   gameObject().lossyScale() == builtScale_;
    std::vector<b2Vec2> mapped;
    for (size_t i = 0; inPlace && i < points.size(); ++i) {
        const Vec2 p = offset + points[i];
        mapped.push_back({p.x * builtScale_.x, p.y * builtScale_.y});
        inPlace = Finite(mapped.back()) &&
                  (i == 0 || b2DistanceSquared(mapped[i - 1], mapped[i]) >= b2_linearSlop * b2_linearSlop);
    }
    if (!inPlace) {
        Rebuild();
        return;
    }
    // The fixtures stand newest first: the last segment's is the first.
    for (size_t k = 0; k < fixtures_.size(); ++k) {
        const size_t segment = fixtures_.size() - 1 - k;
        static_cast<b2EdgeShape*>(fixtures_[k]->GetShape())->SetTwoSided(mapped[segment], mapped[segment + 1]);
    }
    // Setting the body where it stands moves the fixtures' bounds in the broad phase; bodies asleep where the
    // segments now lie wake, as for a new collider.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    for (b2Fixture* f : fixtures_) world().physics().WakeBodiesIn(f->GetAABB(0));
}

void Rigidbody2D::Register() {
    // The parts a stage is made of by the thousand are copied from their template's instance.
    Registry::Get()
        .Register<Rigidbody2D>(kTypeName)
        .Copyable()
        .Enum("bodyType", &Rigidbody2D::bodyType,
              {{"Dynamic", static_cast<int>(BodyType::Dynamic)},
               {"Kinematic", static_cast<int>(BodyType::Kinematic)},
               {"Static", static_cast<int>(BodyType::Static)}})
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("linearDrag", &Rigidbody2D::linearDrag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("freezePositionX", &Rigidbody2D::freezePositionX)
        .Field("freezePositionY", &Rigidbody2D::freezePositionY)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation)
        .Field("continuous", &Rigidbody2D::continuous);
}

void Collider2D::Register() {
    Registry::Get()
        .Register<Collider2D>(kTypeName)
        .Field("isTrigger", &Collider2D::isTrigger)
        .Field("offset", &Collider2D::offset)
        .Field("friction", &Collider2D::friction)
        .Field("bounciness", &Collider2D::bounciness)
        .Field("bounceThreshold", &Collider2D::bounceThreshold)
        .Field("density", &Collider2D::density);
}

void BoxCollider2D::Register() {
    Registry::Get().Register<BoxCollider2D>(kTypeName).Copyable().Base<Collider2D>().Field("size",
                                                                                           &BoxCollider2D::size);
}

void CircleCollider2D::Register() {
    Registry::Get().Register<CircleCollider2D>(kTypeName).Copyable().Base<Collider2D>().Field(
        "radius", &CircleCollider2D::radius);
}

void PolygonCollider2D::Register() {
    Registry::Get().Register<PolygonCollider2D>(kTypeName).Copyable().Base<Collider2D>().Field(
        "points", &PolygonCollider2D::points);
}

void EdgeCollider2D::Register() {
    Registry::Get()
        .Register<EdgeCollider2D>(kTypeName)
        .Copyable()
        .Base<Collider2D>()
        .Field("points", &EdgeCollider2D::points)
        .Field("loop", &EdgeCollider2D::loop);
}

}  // namespace engine
