#pragma once
// The world: the scene tree, the frame's lifecycle order, time, sequences, finders and scene loading.
//
// One frame (World::Frame):
//   1. start hooks of components not started yet (created before this frame), in hierarchy order
//   2. per-frame steps (Update)
//   3. timed sequences resume
//   4. late steps (LateUpdate)
//   5. fixed physics steps on scaled time, each followed by its contact and sensor events
//   6. render, then the GUI pass (driven by the app through Render/GUI)
//   7. end of frame: destruction, component removal, then a requested scene load
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"

namespace engine {

class PhysicsWorld;
class Camera;
class Canvas;
class UIButton;

/// Frame timing. The world applies the time scale once per frame; game code only reads these.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0;          // unscaled frame time × time scale
    float unscaledDeltaTime = 0;  // clamped to kMaxUnscaledDelta
    float fixedDeltaTime = 1.0f / 60.0f;
    double time = 0;  // scaled game clock
    double unscaledTime = 0;
    long long frameCount = 0;  // frames begun so far; the frame being run has this number
    static constexpr float kMaxUnscaledDelta = 0.1f;
    static constexpr int kMaxFixedStepsPerFrame = 4;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world the game code runs in (the last one constructed and not yet destroyed).
    static World& current();
    /// Whether any world exists.
    static bool hasCurrent();

    Time time;
    Input input;
    /// The world's physics simulation.
    PhysicsWorld& physics() { return *physics_; }

    // ---- objects ----
    /// A new empty object under `parent` (scene root when null); its hooks run at once when active.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    /// A new object whose creation hooks wait for FinishCreation (used when building a whole template).
    GameObject* CreateObjectDeferred(const std::string& name, GameObject* parent);
    /// The same with its tag, and room for `components` components.
    GameObject* CreateObjectDeferred(const std::string& name, GameObject* parent, const std::string& tag,
                                     size_t components);
    /// Runs the creation hooks of a tree built with CreateObjectDeferred, in hierarchy order.
    void FinishCreation(GameObject* root);
    /// Destroys the object and its subtree at the end of the frame.
    void Destroy(GameObject* object);
    /// The scene roots in order.
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    /// Depth-first over every object of the scene, roots in order.
    void Walk(const std::function<bool(const GameObject&)>& visit) const;
    /// First active object with this tag, in hierarchy order (through the tag index, not a walk).
    GameObject* FindWithTag(const std::string& tag) const;
    /// Every active object with this tag, in hierarchy order.
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    /// First active object with this name, in hierarchy order (through the name index, not a walk).
    GameObject* Find(const std::string& name) const;
    /// Whether `a` comes before `b` in hierarchy order (depth first, roots and children in order).
    static bool ComesBefore(const GameObject& a, const GameObject& b) { return a.order_ < b.order_; }
    /// The first active component of type T in hierarchy order (a walk of the tree).
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        Walk([&](const GameObject& o) {
            if (found || !o.activeInHierarchy()) return false;
            found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }

    // ---- frame ----
    /// Runs one frame (steps 1–5 and 7) with this much unscaled time elapsed since the last one.
    void Frame(float unscaledDelta);
    /// Steps 1–5 of a frame.
    void Update(float unscaledDelta);
    /// Draws every renderer through the main camera onto the canvas (step 6).
    void Render(Canvas& canvas);
    /// The GUI pass: calls every active component's OnGUI (ImGui users inside the frame's ImGui frame).
    void GUI();
    /// Step 7: destruction, component removal, then a pending scene load.
    void EndFrame();

    /// Physics steps taken in the last frame.
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

    // ---- cameras ----
    /// The enabled camera tagged "MainCamera" (else the first camera), remembered until the tree changes.
    Camera* mainCamera() const;
    /// The on-screen button the keys' focus is on (Tab steps it, Enter clicks it); null when none is.
    UIButton* focusedButton() const;
    int screenWidth = 1280, screenHeight = 720;

    // ---- scenes ----
    using SceneBuilder = std::function<bool(World&, const std::string& sceneName)>;
    /// How scenes are built (set by the app: reads the scene file and instantiates it).
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    /// Scene names in build order.
    void SetBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
    /// Scene names in build order, as set.
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    /// Requests a load at the end of this frame; every object not kept across loads is destroyed first.
    void LoadScene(const std::string& name);
    /// Requests a load of the scene at this place in the build order.
    void LoadScene(int buildIndex);
    /// Loads at once (start-up, tests); not from inside a frame.
    void LoadSceneNow(const std::string& name);
    /// Name of the scene loaded last.
    const std::string& activeSceneName() const { return activeScene_; }
    /// Its place in the build order, or -1.
    int activeSceneBuildIndex() const;
    /// Every scene loaded so far, in order.
    const std::vector<std::string>& scenesLoaded() const { return scenesLoaded_; }
    /// The frame number at which each of scenesLoaded() was loaded (same order).
    const std::vector<long long>& sceneLoadFrames() const { return sceneLoadFrames_; }
    /// A load was requested and has not happened yet.
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    /// Calls OnApplicationPause on every active component.
    void SetApplicationPaused(bool paused);
    /// The last value given to SetApplicationPaused.
    bool applicationPaused() const { return paused_; }
    /// Calls OnApplicationQuit on every active component.
    void NotifyQuit();
    /// A quit was requested by game code (or the input script).
    bool quitRequested = false;

    // ---- internals used by objects and components ----
    /// Forgets answers that depend on the tree (the main camera).
    void MarkStructureChanged() { mainCameraKnown_ = false; }
    /// Creation or enable hooks for a subtree that became active.
    void OnObjectActivated(GameObject& object);
    /// Disable hooks for a subtree that became inactive.
    void OnObjectDeactivated(GameObject& object);
    /// Lists and creation hooks for a component just attached.
    void OnComponentAttached(Component& component);

    /// The lists the world keeps of live components, in hierarchy order.
    enum ListKind : unsigned { kListFrameSteps = 1, kListRenderers = 2, kListButtons = 4 };
    static constexpr unsigned kAllLists = kListFrameSteps | kListRenderers | kListButtons;
    static constexpr unsigned kHasGui = 8;  // in Component::wants_: the component draws with Dear ImGui
    /// True while the world is being destroyed: its physics goes as a whole, not body by body.
    bool tearingDown() const { return tearingDown_; }

private:
    size_t guiComponents_ = 0;  // components with the GUI role, not yet destroyed
    bool tearingDown_ = false;
    bool LiveInSteps(const Component& c);
    friend class GameObject;
    friend class Component;
    friend class ObjectLabel;

    // A list of live components ordered by (object order, attach order). Entries keep their key, so a
    // removal leaves a hole that binary search still passes over; holes are swept when they pile up.
    struct ListEntry {
        uint64_t order;
        uint64_t seq;
        Component* component;  // null: a hole
    };
    struct ComponentList {
        std::vector<ListEntry> entries;
        size_t holes = 0;
        // Components added out of order since the list was last settled (a build fills containers in the middle
        // of the order): merged into `entries` in one pass when the list is next read, their keys read afresh.
        std::vector<Component*> pending;
        std::vector<Component*> snapshot;  // what a pass walks: the live entries when the pass began
        bool changed = true;
    };
    static constexpr int kListCount = 3;
    ComponentList& ListFor(unsigned kind);
    // The list's live components as of now; passes walk this copy so changes during a pass wait for the next.
    const std::vector<Component*>& Snapshot(unsigned kind);
    // The lists `c` belongs in while live: those it wants, but the frame steps once it has started when its type
    // has no steps after the start and it runs no sequence.
    static unsigned WantedLists(const Component& c);
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c, unsigned kinds = kAllLists);
    // Brings the lists up to date for every component of this subtree (or takes them all out).
    void RelistSubtree(GameObject& root, bool takeOut = false);
    void SweepHoles(ComponentList& list);
    // Merges the pending components into the entries.
    void SettleList(ComponentList& list);

    // The preorder list of objects with increasing labels.
    void LinkInOrder(GameObject& first, GameObject& last, GameObject* after);
    void UnlinkFromOrder(GameObject& first, GameObject& last);
    void Relabel();
    // New labels for a stretch of the preorder around [first, last] with room to spare after `last`: the
    // insertions that follow at the same place (a container being filled) then fit without relabelling again.
    void RelabelAround(GameObject& first, GameObject& last);
    static GameObject& LastInSubtree(GameObject& object);

    // Name and tag index: objects by name and by tag, sorted into hierarchy order when asked.
    struct IndexBucket {
        std::vector<GameObject*> objects;
        bool sorted = true;
    };
    struct Index {
        std::unordered_map<std::string, IndexBucket> buckets;
        // The entry met last: objects come and go in runs of one name or tag (a stage's walls, a wall's sparks).
        std::pair<const std::string, IndexBucket>* last = nullptr;
        // The bucket of `key`, made when missing.
        IndexBucket& Get(const std::string& key);
        // The bucket of `key`, or null.
        IndexBucket* Find(const std::string& key);
        void Erase(const std::string& key);
    };
    void IndexAdd(Index& index, const std::string& key, GameObject& object, uint32_t GameObject::*slot);
    void IndexRemove(Index& index, const std::string& key, GameObject& object, uint32_t GameObject::*slot);
    const IndexBucket* IndexLookup(Index& index, const std::string& key, uint32_t GameObject::*slot) const;
    void IndexReorder(GameObject& root);
    void Relabelled(GameObject& object, const std::string& oldValue, bool isTag);
    void ObjectGone(GameObject& object);

    void RunUI();
    void RunStarts();
    void RunUpdates(float dt);
    void RunSequences();
    void RunLateUpdates(float dt);
    void RunFixedSteps();
    void AwakeTree(GameObject& root);
    static void MarkCreated(GameObject& root);
    // False when the hook freed parts (the component may be gone).
    bool AwakeComponent(Component& c);
    void DestroyNow(GameObject& object);
    void SettleDestruction();
    void DoSceneLoad(const std::string& name);
    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject* parent);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::unique_ptr<PhysicsWorld> physics_;
    ComponentList lists_[kListCount];
    uint64_t nextSeq_ = 0;
    uint64_t deletions_ = 0;  // objects and components freed so far (see AwakeTree)
    GameObject* orderHead_ = nullptr;
    GameObject* orderTail_ = nullptr;
    mutable Index byName_, byTag_;
    mutable Ref<Camera> mainCamera_;
    Ref<Component> focusedButton_;  // the keys' focus among the on-screen buttons  // the last answer of mainCamera(),
                                    // good until the tree changes
    mutable bool mainCameraKnown_ = false;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingRemoval_;  // removed components, taken off their objects at the end of the frame
    double fixedAccumulator_ = 0;
    int fixedStepsLastFrame_ = 0;
    SceneBuilder sceneBuilder_;
    std::vector<std::string> buildOrder_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::string> scenesLoaded_;
    std::vector<long long> sceneLoadFrames_;
    bool paused_ = false;
    World* previous_ = nullptr;
};

}  // namespace engine
