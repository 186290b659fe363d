#pragma once
// The scene tree: objects with names, tags, layers, active flags, transforms, children and components.
#include <functional>
#include <memory>
#include <string>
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

    GameObject& gameObject() const { return *owner_; }
    World& world() const;
    /// The component's own switch; a disabled component gets no steps.
    bool enabled() const { return enabled_; }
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
    virtual unsigned Roles() const { return 0; }
    /// Whether the world calls the per-frame hooks (every behaviour, and engine parts that animate).
    virtual bool NeedsFrameSteps() const { return IsBehaviour(); }

    /// Creation hook: once, when the object is first active after being created (during a scene load for its objects).
    virtual void Awake() {}
    /// Once, before the component's first per-frame step.
    virtual void Start() {}
    virtual void Update(float dt) {}
    virtual void LateUpdate(float dt) {}
    /// Before each fixed physics step.
    virtual void FixedUpdate(float dt) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// After a physics step, for a solid contact that began or ended with `collision.other`.
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    /// After a physics step, when `other` began or stopped overlapping a sensor of this object (or this object's
    /// collider entered a sensor).
    virtual void OnTriggerEnter(Collider2D& other) {}
    virtual void OnTriggerExit(Collider2D& other) {}
    /// Immediate-mode GUI pass, after rendering.
    virtual void OnGUI() {}
    /// The application lost (true) or regained (false) focus.
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    /// The active scene changed (after a load).
    virtual void OnActiveSceneChanged() {}
    /// The carrying object (or an ancestor) was moved by code; physics parts follow it.
    virtual void OnTransformChanged() {}

    /// Starts a timed sequence owned by this component; its first step runs at once.
    void StartSequence(Sequence sequence);
    /// Ends every sequence of this component.
    void StopAllSequences();
    bool HasRunningSequences() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool removed_ = false;        // removal requested, takes effect at the end of the frame
    bool stopRequested_ = false;  // StopAllSequences called from inside one of the sequences
    int runningSequences_ = 0;
    long long createdFrame_ = 0;  // frame in which the creation hook ran; starts come in a later frame
    std::vector<Sequence> sequences_;
    void ResumeSequences();
};

/// One object of the scene tree.
class GameObject : public Tracked {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    World& world() const { return *world_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    /// Index among the parent's children (or among the scene roots).
    int SiblingIndex() const;

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const;
    /// Activates or deactivates; enable/disable hooks follow, and deactivation ends the sequences below.
    void SetActive(bool active);
    /// Destruction was requested; the object stays until the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // Transform: local values relative to the parent, world values derived through the parents.
    Vec3 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }  // degrees about Z
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 s);
    Vec3 position() const;
    float rotation() const;
    Vec2 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(float degrees);
    /// Moves the object to a pose the physics simulation computed (its own body is not told again).
    void SetPoseFromPhysics(Vec2 worldPosition, float worldDegrees);
    /// Local point of this object's space in world space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    /// Re-parents keeping the world placement; nullptr moves it to the scene root.
    void SetParent(GameObject* newParent, bool keepWorld = true);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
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
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Physics bodies among the components (not counting removed ones).
    int bodyCount() const { return bodyCount_; }

    /// Depth-first walk over this object and its descendants; the visitor returns false to skip a subtree.
    void Walk(const std::function<bool(const GameObject&)>& visit) const;
    /// The first descendant (or this object) with this name, active or not.
    GameObject* FindChildDeep(const std::string& childName) const;
    GameObject* FindChild(const std::string& childName) const;
    /// Names from the root joined by "/".
    std::string Path() const;

    /// Keep this root object when another scene loads.
    void DontDestroyOnLoad();
    bool keptAcrossLoads() const { return keepOnLoad_; }

private:
    friend class World;
    friend class Component;
    GameObject(World& world, std::string name);
    void OnTransformChanged();
    void ActiveChanged(bool wasActive);

    World* world_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool keepOnLoad_ = false;
    bool created_ = false;  // creation finished (template fully built); hooks may run
    int bodyCount_ = 0;
};

}  // namespace engine
