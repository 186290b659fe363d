#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {

namespace {
World* gCurrent = nullptr;

template <class Visit>
void WalkActive(GameObject& o, Visit&& visit) {
    if (!o.activeSelf()) return;
    visit(o);
    const auto& kids = o.children();
    for (size_t i = 0; i < kids.size(); ++i) WalkActive(*kids[i], visit);
}

// The first object active in the hierarchy that `match` accepts, depth first. The finders run once per
// placed object while a stage is built, so they walk the tree directly rather than through Walk's
// std::function.
template <class Match>
GameObject* FindActive(const std::vector<std::unique_ptr<GameObject>>& objects, Match&& match) {
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject& o = *objects[i];
        if (!o.activeSelf()) continue;
        if (match(o)) return &o;
        if (o.children().empty()) continue;
        if (GameObject* found = FindActive(o.children(), match)) return found;
    }
    return nullptr;
}
}  // namespace

World::World() : physics_(std::make_unique<PhysicsWorld>()) {
    previous_ = gCurrent;
    gCurrent = this;
}

World::~World() {
    // Objects go first: their bodies belong to the physics world.
    while (!roots_.empty()) roots_.pop_back();
    physics_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

World& World::current() { return *gCurrent; }
bool World::hasCurrent() { return gCurrent != nullptr; }

std::vector<std::unique_ptr<GameObject>>& World::SiblingsOf(GameObject* parent) {
    return parent ? parent->children_ : roots_;
}

// ---- objects ----

GameObject* World::CreateObjectDeferred(const std::string& name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, name));
    GameObject* raw = object.get();
    raw->parent_ = parent;
    SiblingsOf(parent).push_back(std::move(object));
    MarkStructureChanged();
    return raw;
}

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
    GameObject* object = CreateObjectDeferred(name, parent);
    object->created_ = true;
    return object;
}

void World::FinishCreation(GameObject* root) {
    root->Walk([](const GameObject& o) {
        const_cast<GameObject&>(o).created_ = true;
        return true;
    });
    AwakeTree(*root);
}

void World::AwakeTree(GameObject& root) {
    if (!root.activeInHierarchy()) return;
    Ref<GameObject> keep(&root);
    // Components attached during an Awake are awoken when attached; count only those present now.
    const size_t count = root.components_.size();
    for (size_t i = 0; i < count && i < root.components_.size(); ++i) {
        if (!keep || !root.activeInHierarchy()) return;
        AwakeComponent(*root.components_[i]);
    }
    for (size_t i = 0; i < root.children_.size(); ++i) {
        if (!keep) return;
        AwakeTree(*root.children_[i]);
    }
}

void World::AwakeComponent(Component& c) {
    if (c.removed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.createdFrame_ = time.frameCount;
        Ref<Component> alive(&c);
        c.Awake();
        if (!alive) return;
    }
    if (c.enabled_ && !c.enabledCalled_ && !c.removed_ && c.gameObject().activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void World::OnComponentAttached(Component& component) {
    MarkStructureChanged();
    GameObject& owner = component.gameObject();
    if (owner.created_ && owner.activeInHierarchy()) AwakeComponent(component);
}

void World::OnObjectActivated(GameObject& object) {
    MarkStructureChanged();
    // Objects never awoken get their creation hook now; the others their enable hook.
    AwakeTree(object);
}

void World::OnObjectDeactivated(GameObject& object) {
    MarkStructureChanged();
    // Every component that was live under `object` hears OnDisable, and its sequences end.
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.activeSelf_ && &o != &object) return;
        for (auto& c : o.components_) {
            c->StopAllSequences();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
        for (size_t i = 0; i < o.children_.size(); ++i) visit(*o.children_[i]);
    };
    visit(object);
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    object->Walk([](const GameObject& o) {
        const_cast<GameObject&>(o).destroying_ = true;
        return true;
    });
    pendingDestroy_.emplace_back(object);
}

void World::Walk(const std::function<bool(const GameObject&)>& visit) const {
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->Walk(visit);
}

GameObject* World::FindWithTag(const std::string& tag) const {
    return FindActive(roots_, [&](const GameObject& o) { return o.tag == tag; });
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (size_t i = 0; i < roots_.size(); ++i)
        WalkActive(*roots_[i], [&](GameObject& o) {
            if (o.tag == tag) out.push_back(&o);
        });
    return out;
}

GameObject* World::Find(const std::string& name) const {
    return FindActive(roots_, [&](const GameObject& o) { return o.name == name; });
}

// ---- frame ----

void World::RebuildLists() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    active_.clear();
    for (size_t i = 0; i < roots_.size(); ++i)
        WalkActive(*roots_[i], [&](GameObject& o) {
            for (auto& c : o.components_)
                if (c->NeedsFrameSteps() && !c->removed_) active_.emplace_back(c.get());
        });
}

void World::Frame(float unscaledDelta) {
    Update(unscaledDelta);
    EndFrame();
}

void World::Update(float unscaledDelta) {
    const float u = std::clamp(unscaledDelta, 0.0f, Time::kMaxUnscaledDelta);
    ++time.frameCount;
    time.unscaledDeltaTime = u;
    time.deltaTime = u * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += u;
    SequenceClock::scaledClock = time.time;
    SequenceClock::frame = time.frameCount;

    RunUI();
    RunStarts();
    RunUpdates(time.deltaTime);
    RunSequences();
    RunLateUpdates(time.deltaTime);
    RunFixedSteps();
}

void World::RunUI() {
    // Buttons take the pointer before anything else reads it this frame.
    input.pointerOverUI = false;
    for (size_t i = 0; i < roots_.size(); ++i)
        WalkActive(*roots_[i], [&](GameObject& o) {
            for (auto& c : o.components_)
                if ((c->Roles() & Component::kRoleButton) && c->enabled() && !c->removed_)
                    static_cast<UIButton*>(c.get())->TakePointer();
        });
}

void World::RunStarts() {
    RebuildLists();
    for (size_t i = 0; i < active_.size(); ++i) {
        Component* c = active_[i].get();
        if (!c || c->started_ || !c->awoken_ || c->createdFrame_ >= time.frameCount) continue;
        if (!c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
}

void World::RunUpdates(float dt) {
    RebuildLists();
    for (size_t i = 0; i < active_.size(); ++i) {
        Component* c = active_[i].get();
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update(dt);
    }
}

void World::RunSequences() {
    RebuildLists();
    SequenceClock::scaledClock = time.time;
    SequenceClock::frame = time.frameCount;
    for (size_t i = 0; i < active_.size(); ++i) {
        Component* c = active_[i].get();
        if (c && !c->removed_ && c->gameObject().activeInHierarchy()) c->ResumeSequences();
    }
}

void World::RunLateUpdates(float dt) {
    RebuildLists();
    for (size_t i = 0; i < active_.size(); ++i) {
        Component* c = active_[i].get();
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate(dt);
    }
}

void World::RunFixedSteps() {
    const double step = time.fixedDeltaTime;
    fixedAccumulator_ += time.unscaledDeltaTime;
    fixedStepsLastFrame_ = 0;
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        if (fixedStepsLastFrame_ == Time::kMaxFixedStepsPerFrame) {
            // Too far behind: drop the backlog rather than spiral.
            fixedAccumulator_ = std::fmod(std::max(0.0, fixedAccumulator_), step);
            break;
        }
        ++fixedStepsLastFrame_;
        const float dt = static_cast<float>(step) * time.timeScale;
        if (dt <= 0) continue;  // a stopped world does not move
        RebuildLists();
        for (size_t i = 0; i < active_.size(); ++i) {
            Component* c = active_[i].get();
            if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate(dt);
        }
        physics_->Step(dt);
        physics_->DispatchEvents();
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

Camera* World::mainCamera() const {
    // Many parts ask every frame; the answer only changes when the tree does.
    if (mainCameraKnown_) {
        Camera* cached = mainCamera_.get();
        if (!cached || (cached->isActiveAndEnabled() && cached->gameObject().tag == "MainCamera")) return cached;
    }
    Camera* best = nullptr;
    Walk([&](const GameObject& o) {
        if (best || !o.activeSelf()) return false;
        if (auto* cam = o.GetComponent<Camera>(); cam && cam->enabled() && o.tag == "MainCamera") best = cam;
        return !best;
    });
    if (!best) best = FindObjectOfType<Camera>();
    mainCamera_ = best;
    mainCameraKnown_ = true;
    return best;
}

void World::Render(Canvas& canvas) {
    Camera* camera = mainCamera();
    canvas.Begin(camera);
    std::vector<Renderer*> renderers;
    for (size_t i = 0; i < roots_.size(); ++i)
        WalkActive(*roots_[i], [&](GameObject& o) {
            for (auto& c : o.components_)
                if ((c->Roles() & Component::kRoleRenderer) && c->enabled() && !c->removed_)
                    renderers.push_back(static_cast<Renderer*>(c.get()));
        });
    // Draw order: sorting order, then hierarchy order.
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (auto* r : renderers) r->Render(canvas);
    canvas.End();
}

void World::GUI() {
    RebuildLists();
    for (size_t i = 0; i < active_.size(); ++i) {
        Component* c = active_[i].get();
        if (c && c->started_ && c->isActiveAndEnabled()) c->OnGUI();
    }
}

void World::DestroyNow(GameObject& object) {
    // Hooks first, for the whole subtree, then the objects go.
    std::vector<Component*> live;
    object.Walk([&](const GameObject& o) {
        for (auto& c : o.components_) live.push_back(c.get());
        return true;
    });
    std::vector<Ref<Component>> refs(live.begin(), live.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c) continue;
        c->StopAllSequences();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->awoken_) c->OnDestroy();
    auto& siblings = SiblingsOf(object.parent_);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
    if (it != siblings.end()) {
        std::unique_ptr<GameObject> doomed = std::move(*it);
        siblings.erase(it);
        doomed.reset();
    }
    MarkStructureChanged();
}

void World::SettleDestruction() {
    // Destruction may request more destruction; settle it all before the next frame.
    for (int round = 0; round < 16 && (!pendingDestroy_.empty() || componentRemovalPending_); ++round) {
        std::vector<Ref<GameObject>> doomed;
        doomed.swap(pendingDestroy_);
        for (auto& ref : doomed)
            if (GameObject* o = ref.get()) DestroyNow(*o);
        if (componentRemovalPending_) {
            componentRemovalPending_ = false;
            std::function<void(GameObject&)> sweep = [&](GameObject& o) {
                for (size_t i = 0; i < o.components_.size();) {
                    if (o.components_[i]->removed_) {
                        Component* c = o.components_[i].get();
                        if (c->awoken_) c->OnDestroy();
                        o.components_.erase(o.components_.begin() + static_cast<long>(i));
                    } else {
                        ++i;
                    }
                }
                for (size_t i = 0; i < o.children_.size(); ++i) sweep(*o.children_[i]);
            };
            for (size_t i = 0; i < roots_.size(); ++i) sweep(*roots_[i]);
            MarkStructureChanged();
        }
    }
}

void World::EndFrame() {
    SettleDestruction();
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        DoSceneLoad(name);
        // Objects that removed themselves while the scene was created (a second copy of a kept object) go now.
        SettleDestruction();
    }
}

// ---- scenes ----

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        Log::Write("Scene index " + std::to_string(buildIndex) + " is not in the build order");
        return;
    }
    pendingScene_ = buildOrder_[static_cast<size_t>(buildIndex)];
}

void World::LoadSceneNow(const std::string& name) {
    pendingScene_.clear();
    DoSceneLoad(name);
    SettleDestruction();
}

int World::activeSceneBuildIndex() const {
    auto it = std::find(buildOrder_.begin(), buildOrder_.end(), activeScene_);
    return it == buildOrder_.end() ? -1 : static_cast<int>(it - buildOrder_.begin());
}

void World::DoSceneLoad(const std::string& name) {
    // Everything of the old scene goes, except what asked to be kept.
    std::vector<Ref<GameObject>> doomed;
    for (auto& root : roots_)
        if (!root->keepOnLoad_) doomed.emplace_back(root.get());
    for (auto& ref : doomed)
        if (GameObject* o = ref.get()) {
            o->Walk([](const GameObject& x) {
                const_cast<GameObject&>(x).destroying_ = true;
                return true;
            });
            DestroyNow(*o);
        }
    pendingDestroy_.clear();
    activeScene_ = name;
    scenesLoaded_.push_back(name);
    sceneLoadFrames_.push_back(time.frameCount);
    if (sceneBuilder_) sceneBuilder_(*this, name);
    RebuildLists();
    std::vector<Ref<Component>> everyone(active_.begin(), active_.end());
    for (auto& r : everyone)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnActiveSceneChanged();
}

void World::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    RebuildLists();
    std::vector<Ref<Component>> everyone(active_.begin(), active_.end());
    for (auto& r : everyone)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::NotifyQuit() {
    RebuildLists();
    std::vector<Ref<Component>> everyone(active_.begin(), active_.end());
    for (auto& r : everyone)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

}  // namespace engine
