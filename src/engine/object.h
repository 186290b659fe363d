#pragma once
// The scene tree: objects with names, tags, layers, active flags, transforms, children and components.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/sequence.h"

namespace engine {

class World;
class GameObject;
class Collider2D;
struct Collision;

/// Base of every behaviour. Hooks are called by the world; see World for their order within a frame.
class Component : public Tracked {
public:
    virtual ~Component();

    /// The object carrying this component.
    GameObject& gameObject() const { return *owner_; }
    /// The world of the carrying object.
    World& world() const;
    /// The component's own switch; a disabled component gets no steps.
    bool enabled() const { return enabled_; }
    /// Switches the component on or off; OnEnable/OnDisable follow when it is live.
    void SetEnabled(bool on);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// The type name under which the component is registered ("Player", "Rigidbody2D").
    virtual const char* TypeName() const = 0;
    /// True for behaviour components (game classes); false for engine parts such as colliders and renderers.
    virtual bool IsBehaviour() const { return true; }
    /// What the world and the physics look for in a component, told without casting: the passes over every
    /// component of the tree run each frame.
    /// kRoleGui: calls Dear ImGui in OnGUI (the world opens an ImGui frame while one is active).
    enum Role : unsigned { kRoleBody = 1, kRoleRenderer = 2, kRoleButton = 4, kRoleGui = 8 };
    /// The roles of this component type (a mask of Role); constant for a type.
    virtual unsigned Roles() const { return 0; }
    /// Whether the world calls the per-frame hooks (every behaviour, and engine parts that animate).
    virtual bool NeedsFrameSteps() const { return IsBehaviour(); }
    /// Whether the type has any hook the world calls each frame after Start (Update, LateUpdate, FixedUpdate,
    /// OnGUI) or on every live component (the application and scene hooks). A type that has none says false:
    /// once started it is passed over by the frame's passes, unless it runs a sequence.
    virtual bool HasStepsAfterStart() const { return true; }

    /// Creation hook: once, when the object is first active after being created (during a scene load for its objects).
    virtual void Awake() {}
    /// Once, before the component's first per-frame step.
    virtual void Start() {}
    /// Once a frame while active and enabled, with the frame's scaled time step.
    virtual void Update(float dt) {}
    /// Once a frame after every Update and the timed sequences, with the same time step.
    virtual void LateUpdate(float dt) {}
    /// Before each fixed physics step.
    virtual void FixedUpdate(float dt) {}
    /// The component became live: enabled on an object active in the hierarchy (after Awake the first time).
    virtual void OnEnable() {}
    /// The component stopped being live (disabled, object deactivated, removed or destroyed).
    virtual void OnDisable() {}
    /// Last hook before the component goes, at the end of the frame of its destruction or removal.
    virtual void OnDestroy() {}
    /// After a physics step, for a solid contact that began with `collision.other`.
    virtual void OnCollisionEnter(const Collision& collision) {}
    /// After a physics step, for a solid contact that ended with `collision.other`.
    virtual void OnCollisionExit(const Collision& collision) {}
    /// After a physics step, when `other` began overlapping a sensor of this object (or this object's collider
    /// entered a sensor).
    virtual void OnTriggerEnter(Collider2D& other) {}
    /// After a physics step, when `other` stopped overlapping a sensor of this object (or left one).
    virtual void OnTriggerExit(Collider2D& other) {}
    /// Immediate-mode GUI pass, after rendering.
    virtual void OnGUI() {}
    /// The application lost (true) or regained (false) focus.
    virtual void OnApplicationPause(bool paused) {}
    /// The application is about to quit.
    virtual void OnApplicationQuit() {}
    /// The active scene changed (after a load).
    virtual void OnActiveSceneChanged() {}
    /// Scene `next` is about to replace the active one: called before anything of the old scene goes, so a kept
    /// object can still choose to go with it (GameObject::StayWithScene).
    virtual void OnSceneLeaving(const std::string& next) {}
    /// The carrying object (or an ancestor) was moved by code; physics parts follow it.
    virtual void OnTransformChanged() {}

    /// Starts a timed sequence owned by this component; its first step runs at once.
    void StartSequence(Sequence sequence);
    /// Ends every sequence of this component.
    void StopAllSequences();
    /// Whether any sequence of this component has not finished.
    bool HasRunningSequences() const;

protected:
    Component() = default;
    /// A copy of the other's settings (its own switch and its type's fields) as a new part: on no object, with
    /// no hook run and no sequence.
    Component(const Component& other) : Tracked(other), enabled_(other.enabled_) {}

private:
    friend class GameObject;
    friend class World;
    // A stage holds thousands of parts: the fields are packed, the flags in single bits.
    GameObject* owner_ = nullptr;
    long long createdFrame_ = 0;  // frame in which the creation hook ran; starts come in a later frame
    uint64_t seq_ = 0;            // attach order across the world: the order of components within an object
    // Made with the first sequence: most components never start one.
    std::unique_ptr<std::vector<Sequence>> sequences_;
    int runningSequences_ = 0;
    uint8_t wants_ = 0;   // the world's lists this component belongs in while live (World::ListKind bits)
    uint8_t listed_ = 0;  // the lists it is in now
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool enabledCalled_ : 1 = false;  // OnEnable delivered and not yet matched by OnDisable
    bool removed_ : 1 = false;        // removal requested, takes effect at the end of the frame
    bool stopRequested_ : 1 = false;  // StopAllSequences called from inside one of the sequences
    void ResumeSequences();
};

/// An object's name or tag: reads as a string; assigning it keeps the world's name and tag index current.
class ObjectLabel : public std::string {
public:
    ObjectLabel(const ObjectLabel&) = delete;
    /// Takes the other label's text; the world's index follows.
    ObjectLabel& operator=(const ObjectLabel& other) { return *this = static_cast<const std::string&>(other); }
    /// Renames; the world's index follows.
    ObjectLabel& operator=(const std::string& value);
    /// Renames; the world's index follows.
    ObjectLabel& operator=(const char* value) { return *this = std::string(value); }

private:
    friend class GameObject;
    ObjectLabel(GameObject& owner, const std::string& value) : std::string(value), owner_(&owner) {}
    // Changes in place would bypass the index.
    using std::string::append;
    using std::string::assign;
    using std::string::clear;
    using std::string::erase;
    using std::string::insert;
    using std::string::operator+=;
    using std::string::pop_back;
    using std::string::push_back;
    using std::string::replace;
    using std::string::resize;
    using std::string::swap;
    GameObject* owner_;  // the label is its tag or its name
};

namespace detail {
// The component as a T, or null. Casts are remembered per concrete type: a stage asks the same few questions
// of thousands of components of a handful of types, so each T keeps the last types it met and where a T sits
// inside them (or that none does).
template <class T>
T* ComponentAs(Component* c) {
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    constexpr unsigned kRemembered = 8;
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    static Seen seen[kRemembered];
    static unsigned next = 0;
    const std::type_info* type = &typeid(*c);
    for (const Seen& s : seen)
        if (s.type == type)
            return s.offset == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
    T* t = dynamic_cast<T*>(c);
    seen[next++ % kRemembered] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone};
    return t;
}
}  // namespace detail

/// An object's components in attach order; the list's memory comes from the pool.
using ComponentVector = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

/// One object of the scene tree.
class GameObject : public Tracked {
public:
    ~GameObject() override;

    ObjectLabel name;
    ObjectLabel tag;
    int layer = 0;

    /// The world the object lives in.
    World& world() const { return *world_; }
    /// The parent object, or null for a scene root.
    GameObject* parent() const { return parent_; }
    /// Children in order (the order of creation or of re-parenting).
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    /// Index among the parent's children (or among the scene roots).
    int SiblingIndex() const;

    /// The object's own active switch.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active (kept up to date by SetActive and SetParent).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; enable/disable hooks follow, and deactivation ends the sequences below.
    void SetActive(bool active);
    /// Destruction was requested; the object stays until the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // Transform: local values relative to the parent, world values derived through the parents (and kept
    // until this object or an ancestor moves).
    /// Position relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    /// Rotation relative to the parent, degrees about Z.
    float localRotation() const { return localRotation_; }
    /// Scale relative to the parent.
    Vec3 localScale() const { return localScale_; }
    /// Moves the object relative to its parent; physics parts follow.
    void SetLocalPosition(Vec3 p);
    /// Turns the object relative to its parent; physics parts follow.
    void SetLocalRotation(float degrees);
    /// Scales the object relative to its parent; physics parts follow.
    void SetLocalScale(Vec3 s);
    /// Moves, turns and scales the object relative to its parent at once; physics parts follow once.
    void SetLocalPlacement(Vec3 p, float degrees, Vec3 s);
    /// World position.
    Vec3 position() const {
        if (worldStale_) UpdateWorldTransform();
        return worldPosition_;
    }
    /// World rotation in degrees.
    float rotation() const {
        if (worldStale_) UpdateWorldTransform();
        return worldRotation_;
    }
    /// World scale: the product of the local scales up the chain.
    Vec2 lossyScale() const {
        if (worldStale_) UpdateWorldTransform();
        return worldScale_;
    }
    /// Moves the object to a world position.
    void SetPosition(Vec3 p);
    /// Turns the object to a world rotation.
    void SetRotation(float degrees);
    /// Moves the object to a pose the physics simulation computed (its own body is not told again).
    void SetPoseFromPhysics(Vec2 worldPosition, float worldDegrees);
    /// Local point of this object's space in world space.
    Vec3 TransformPoint(Vec3 local) const;
    /// World point in this object's space.
    Vec3 InverseTransformPoint(Vec3 world) const;
    /// Re-parents keeping the world placement; nullptr moves it to the scene root.
    void SetParent(GameObject* newParent, bool keepWorld = true);

    /// The first live component of type T, or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = detail::ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    /// Every live component of type T, in attach order.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    /// Components of type T on this object and its descendants in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk([&](const GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            for (auto* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// Builds and attaches a component; its creation hooks run at once when the object is live.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already built component (the registry builds them by name).
    Component* Attach(std::unique_ptr<Component> component);
    /// Removes a component at the end of the frame (it gets no further steps from now on).
    void RemoveComponent(Component* component);
    /// Every component in attach order, removed ones included until the end of the frame.
    const ComponentVector& components() const { return components_; }
    /// Physics bodies among the components (not counting removed ones).
    int bodyCount() const { return bodyCount_; }

    /// Depth-first walk over this object and its descendants; the visitor returns false to skip a subtree.
    void Walk(const std::function<bool(const GameObject&)>& visit) const;
    /// The first descendant (or this object) with this name, active or not.
    GameObject* FindChildDeep(const std::string& childName) const;
    /// The first direct child with this name, active or not.
    GameObject* FindChild(const std::string& childName) const;
    /// Names from the root joined by "/".
    std::string Path() const;

    /// Keep this root object when another scene loads.
    void DontDestroyOnLoad();
    /// Undoes DontDestroyOnLoad: this root goes with the scene again.
    void StayWithScene();
    /// Whether DontDestroyOnLoad was called on this root.
    bool keptAcrossLoads() const { return keepOnLoad_; }

private:
    friend class World;
    friend class Component;
    friend class ObjectLabel;
    GameObject(World& world, const std::string& name, const std::string& tag);
    void OnTransformChanged();
    void ActiveChanged(bool wasActive);
    void UpdateWorldTransform() const;
    // Marks the world transform of this object and its descendants out of date.
    void InvalidateWorldTransform();
    // Brings activeInHierarchy_ of this subtree up to date after an activity change at this object.
    void UpdateActiveInHierarchy();

    // A stage holds thousands of objects: the small fields are packed together.
    World* world_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    ComponentVector components_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    // World transform, derived from the local values on demand (see worldStale_).
    mutable Vec3 worldPosition_{};
    mutable float worldRotation_ = 0;
    mutable Vec2 worldScale_{1, 1};
    int bodyCount_ = 0;
    // Slots in the world's name and tag index.
    uint32_t nameSlot_ = 0;
    uint32_t tagSlot_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool keepOnLoad_ = false;
    bool created_ = false;  // creation finished (template fully built); hooks may run
    bool activeInHierarchy_ = true;
    // Invariant: a stale object has only stale descendants, so a change stops descending at the first stale one.
    mutable bool worldStale_ = true;
    // Place in the world's preorder list of every object; labels grow along the list.
    uint64_t order_ = 0;
    GameObject* prevInOrder_ = nullptr;
    GameObject* nextInOrder_ = nullptr;
};

// Read in every pass of every frame: inline.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace engine
