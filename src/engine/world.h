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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"

namespace engine {

class PhysicsWorld;
class Camera;
class Canvas;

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
    static bool hasCurrent();

    Time time;
    Input input;
    PhysicsWorld& physics() { return *physics_; }

    // ---- objects ----
    /// A new empty object under `parent` (scene root when null); its hooks run at once when active.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    /// A new object whose creation hooks wait for FinishCreation (used when building a whole template).
    GameObject* CreateObjectDeferred(const std::string& name, GameObject* parent);
    /// Runs the creation hooks of a tree built with CreateObjectDeferred, in hierarchy order.
    void FinishCreation(GameObject* root);
    /// Destroys the object and its subtree at the end of the frame.
    void Destroy(GameObject* object);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    /// Depth-first over every object of the scene, roots in order.
    void Walk(const std::function<bool(const GameObject&)>& visit) const;
    /// First active object with this tag, in hierarchy order.
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    /// First active object with this name, in hierarchy order.
    GameObject* Find(const std::string& name) const;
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
    void Update(float unscaledDelta);  // steps 1–5
    /// Draws every renderer through the main camera onto the canvas (step 6).
    void Render(Canvas& canvas);
    /// Calls every active component's OnGUI.
    void GUI();
    /// Step 7: destruction, component removal, then a pending scene load.
    void EndFrame();

    /// Physics steps taken in the last frame.
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

    // ---- cameras ----
    Camera* mainCamera() const;
    int screenWidth = 1280, screenHeight = 720;

    // ---- scenes ----
    using SceneBuilder = std::function<bool(World&, const std::string& sceneName)>;
    /// How scenes are built (set by the app: reads the scene file and instantiates it).
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    /// Scene names in build order.
    void SetBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    /// Requests a load at the end of this frame; every object not kept across loads is destroyed first.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    /// Loads at once (start-up, tests); not from inside a frame.
    void LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneBuildIndex() const;
    /// Every scene loaded so far, in order.
    const std::vector<std::string>& scenesLoaded() const { return scenesLoaded_; }
    /// The frame number at which each of scenesLoaded() was loaded (same order).
    const std::vector<long long>& sceneLoadFrames() const { return sceneLoadFrames_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    /// Calls OnApplicationPause on every active component.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void NotifyQuit();
    /// A quit was requested by game code (or the input script).
    bool quitRequested = false;

    // ---- internals used by objects and components ----
    void MarkStructureChanged() {
        structureDirty_ = true;
        mainCameraKnown_ = false;
    }
    void OnObjectActivated(GameObject& object);
    void OnObjectDeactivated(GameObject& object);
    void OnComponentAttached(Component& component);

private:
    friend class GameObject;
    void RunUI();
    void RunStarts();
    void RunUpdates(float dt);
    void RunSequences();
    void RunLateUpdates(float dt);
    void RunFixedSteps();
    void AwakeTree(GameObject& root);
    void AwakeComponent(Component& c);
    void RebuildLists();
    void DestroyNow(GameObject& object);
    void SettleDestruction();
    void DoSceneLoad(const std::string& name);
    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject* parent);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<Ref<Component>> active_;  // active components in hierarchy order, rebuilt when the tree changes
    bool structureDirty_ = true;
    mutable Ref<Camera> mainCamera_;  // the last answer of mainCamera(), good until the tree changes
    mutable bool mainCameraKnown_ = false;
    std::vector<Ref<GameObject>> pendingDestroy_;
    bool componentRemovalPending_ = false;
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
