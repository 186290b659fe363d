/*
 * Runs the scene tree from the objects' side: parts are attached and removed, switched on and off,
 * moved with their parents, and given timed sequences that are resumed frame by frame. A change
 * here first updates the object's own flags and links, then tells the world, which keeps the frame
 * lists, the preorder and the name index; enable and disable hooks come after that bookkeeping.
 * World transforms are cached: a move marks the subtree stale and notifies engine parts, and the
 * next read recomputes through the parents. Removal is in two steps, since a removed component
 * stays in its object's list until the world works through its pending removals.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

// ---- Component ----

Component::~Component() {
    // A world being destroyed drops its lists whole.
    if (listed_ && !owner_->world_->tearingDown()) owner_->world_->RemoveFromLists(*this);
    // Outside the teardown check, so the count drops in every case. A component that was never
    // attached has wants_ at 0, so its null owner_ is not touched.
    if (wants_ & World::kHasGui) --owner_->world_->guiComponents_;
}

World& Component::world() const { return owner_->world(); }

// The switch is stored even with no owner or before Awake, but hooks run only on an awoken,
// unremoved component of an active object. enabledCalled_ flips before its hook runs, so a hook
// that switches the component back still gets the matching opposite call.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_) return;
    owner_->world().MarkStructureChanged();
    if (!awoken_ || !owner_->activeInHierarchy() || removed_) return;
    if (on && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::StartSequence(Sequence sequence) {
    if (sequence.Done()) return;
    SequenceClock::scaledClock = world().time.time;
    SequenceClock::frame = world().time.frameCount;
    // The first step runs at once, up to its first wait.
    auto handle = sequence.handle();
    // A counter and not a flag, because a sequence may start another one during its own step. Only
    // the outermost level, where the count is back to 0, may carry out a requested stop.
    ++runningSequences_;
    handle.resume();
    --runningSequences_;
    if (stopRequested_ && runningSequences_ == 0) {
        stopRequested_ = false;
        if (sequences_) sequences_->clear();
        return;
    }
    // A sequence that finishes in its first step is never stored; its coroutine goes with the
    // parameter on return.
    if (handle.done()) return;
    if (!sequences_) sequences_ = std::make_unique<std::vector<Sequence>>();
    sequences_->push_back(std::move(sequence));
    // A component that had left the frame steps after its start comes back for its sequence to be resumed.
    if (!(listed_ & World::kListFrameSteps) && owner_->activeInHierarchy_ && !removed_)
        owner_->world_->AddToLists(*this);
}

void Component::StopAllSequences() {
    if (runningSequences_ > 0) {
        // A running coroutine cannot be destroyed under itself; it ends as soon as it suspends.
        stopRequested_ = true;
        // Whichever of StartSequence or ResumeSequences is running the outermost step clears the
        // list once that step suspends.
        return;
    }
    if (sequences_) sequences_->clear();
}

bool Component::HasRunningSequences() const {
    return sequences_ &&
           std::any_of(sequences_->begin(), sequences_->end(), [](const Sequence& s) { return !s.Done(); });
}

// Resumes each stored sequence whose wait is over, at most once per call. Both kinds of wait need
// a later frame, so even a wait of zero seconds lasts one frame. The 1e-9 allowance absorbs
// rounding: a wait until 2.0 is over at clock 1.9999999995.
void Component::ResumeSequences() {
    if (!sequences_ || sequences_->empty()) return;
    std::vector<Sequence>& sequences = *sequences_;
    const long long frame = SequenceClock::frame;
    const double clock = SequenceClock::scaledClock;
    // Sequences started while resuming are appended and first resumed next frame.
    const size_t count = sequences.size();
    for (size_t i = 0; i < count && i < sequences.size(); ++i) {
        // The handle is copied out because a step may start a sequence, and the append can move
        // the vector's elements.
        auto handle = sequences[i].handle();
        if (!handle || handle.done()) continue;
        auto& wait = handle.promise().wait;
        bool ready = false;
        if (wait.kind == SequenceWait::Kind::Frame)
            ready = frame > wait.sinceFrame;
        else if (wait.kind == SequenceWait::Kind::Seconds)
            ready = frame > wait.sinceFrame && clock >= wait.untilClock - 1e-9;
        if (!ready) continue;
        ++runningSequences_;
        handle.resume();
        --runningSequences_;
        if (stopRequested_) break;
        // This comes down to the object being inactive: disabling the component alone lets its
        // sequences go on. The sequences not reached stay stored.
        if (!isActiveAndEnabled() && !(owner_ && owner_->activeInHierarchy())) break;
    }
    if (stopRequested_) {
        stopRequested_ = false;
        sequences.clear();
        return;
    }
    // Finished sequences are dropped only after the loop, so the indexes above stay valid.
    std::erase_if(sequences, [](const Sequence& s) { return s.Done(); });
}

// ---- GameObject ----

ObjectLabel& ObjectLabel::operator=(const std::string& value) {
    // Also covers assigning a label to itself, which the move below would otherwise empty.
    if (value == *this) return *this;
    std::string old = std::move(static_cast<std::string&>(*this));
    static_cast<std::string&>(*this) = value;
    owner_->world_->Relabelled(*owner_, old, this == &owner_->tag);
    return *this;
}

GameObject::GameObject(World& world, const std::string& objectName, const std::string& objectTag)
    : name(*this, objectName), tag(*this, objectTag), world_(&world) {}

GameObject::~GameObject() {
    // Children first, then components in reverse order of attachment.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
    // A world being destroyed drops its index and order whole.
    if (!world_->tearingDown()) world_->ObjectGone(*this);
}

int GameObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : world_->roots();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Under an inactive parent only the object's own switch changes: the hierarchy state stays false,
// nothing is relisted and no hook runs. Otherwise the whole subtree's state and the lists are
// current before the first hook can look at them.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    UpdateActiveInHierarchy();
    if (wasActive != activeInHierarchy_) world_->RelistSubtree(*this);
    ActiveChanged(wasActive);
}

void GameObject::UpdateActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Descendants depend on their ancestors only through this value, so an unchanged one ends the
    // descent. A child switched off itself stays inactive when its parent is activated, and its
    // subtree is not visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& child : children_) child->UpdateActiveInHierarchy();
}

void GameObject::ActiveChanged(bool wasActive) {
    const bool nowActive = activeInHierarchy();
    world_->MarkStructureChanged();
    // Until creation has finished, a change of activity runs no hooks.
    if (!created_ || wasActive == nowActive) return;
    if (nowActive)
        world_->OnObjectActivated(*this);
    else
        world_->OnObjectDeactivated(*this);
}

// The cache is marked stale before the parts are told, so a part that reads position() in its hook
// gets the new place. The other local setters keep the same order.
void GameObject::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    InvalidateWorldTransform();
    OnTransformChanged();
}

void GameObject::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    InvalidateWorldTransform();
    OnTransformChanged();
}

void GameObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    InvalidateWorldTransform();
    OnTransformChanged();
}

void GameObject::SetLocalPlacement(Vec3 p, float degrees, Vec3 s) {
    localPosition_ = p;
    localRotation_ = degrees;
    localScale_ = s;
    InvalidateWorldTransform();
    OnTransformChanged();
}

void GameObject::InvalidateWorldTransform() {
    if (worldStale_) return;  // its descendants are stale already
    worldStale_ = true;
    for (auto& child : children_) child->InvalidateWorldTransform();
}

void GameObject::UpdateWorldTransform() const {
    // The same arithmetic as deriving each value through the parents every time, so cached values match
    // fresh ones to the bit.
    Vec2 s{localScale_.x, localScale_.y};
    for (const GameObject* o = parent_; o; o = o->parent_) s = {s.x * o->localScale_.x, s.y * o->localScale_.y};
    worldScale_ = s;
    // Asking the parent brings its ancestors up to date first, so clearing worldStale_ at the end
    // never leaves a fresh object below a stale one.
    worldRotation_ = parent_ ? parent_->rotation() + localRotation_ : localRotation_;
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    worldStale_ = false;
}

void GameObject::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void GameObject::SetRotation(float degrees) { SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees); }

// Scales, then turns, then shifts; depth is only added. With the object at (10, 0, 1), turned 90
// degrees and scaled by 2, local (1, 0, 3) becomes (2, 0), then (0, 2), and ends at about (10, 2,
// 4).
Vec3 GameObject::TransformPoint(Vec3 local) const {
    const Vec2 s = lossyScale();
    const Vec2 scaled{local.x * s.x, local.y * s.y};
    const Vec3 origin = position();
    const Vec2 turned = scaled.Rotated(rotation());
    return {origin.x + turned.x, origin.y + turned.y, origin.z + local.z};
}

// Undoes TransformPoint in reverse order: shift, turn back, divide by the scale. An axis with
// scale 0 has no inverse and gives 0 instead of infinity or NaN.
Vec3 GameObject::InverseTransformPoint(Vec3 worldPoint) const {
    const Vec3 origin = position();
    const Vec2 turned = Vec2{worldPoint.x - origin.x, worldPoint.y - origin.y}.Rotated(-rotation());
    const Vec2 s = lossyScale();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(turned.x, s.x), safeDiv(turned.y, s.y), worldPoint.z - origin.z};
}

void GameObject::SetPoseFromPhysics(Vec2 p, float degrees) {
    // Of the world pose only the height stays: it is the sum UpdateWorldTransform makes, without bringing the
    // whole world transform up to date only to mark it stale again below.
    const float z = !worldStale_ ? worldPosition_.z
                    : parent_    ? parent_->position().z + localPosition_.z
                                 : localPosition_.z;
    const Vec3 target{p.x, p.y, z};
    localPosition_ = parent_ ? parent_->InverseTransformPoint(target) : target;
    localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
    // No OnTransformChanged follows, neither here nor for the children, unlike in the other
    // setters.
    InvalidateWorldTransform();
}

// With keepWorld, position and rotation are carried over but localScale_ is untouched, so the
// world scale follows the new parent. The old pose and activity must be read before the links
// change.
void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never under its own subtree
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const bool wasActive = activeInHierarchy();
    auto& from = world_->SiblingsOf(parent_);
    auto it = std::find_if(from.begin(), from.end(), [&](auto& c) { return c.get() == this; });
    if (it == from.end()) return;
    // Out of the lists and the preorder while the subtree moves; back in at its new place.
    world_->RelistSubtree(*this, true);
    GameObject& last = World::LastInSubtree(*this);
    world_->UnlinkFromOrder(*this, last);
    // Ownership is taken out before the erase, which would otherwise destroy this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    // Found after this subtree has left its old place and before it joins the new one. When moving
    // up to a grandparent, the last object there could otherwise be part of the moving subtree
    // itself.
    GameObject* after = parent_ ? &World::LastInSubtree(*parent_) : world_->orderTail_;
    world_->SiblingsOf(parent_).push_back(std::move(self));
    world_->LinkInOrder(*this, last, after);
    world_->IndexReorder(*this);
    UpdateActiveInHierarchy();
    if (keepWorld) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? worldRot - parent_->rotation() : worldRot;
    }
    InvalidateWorldTransform();
    world_->RelistSubtree(*this);
    OnTransformChanged();
    ActiveChanged(wasActive);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    const unsigned roles = raw->Roles();
    if (roles & Component::kRoleBody) ++bodyCount_;
    // Kept as bits for the destructor too: in ~Component the derived part is already gone, and a
    // virtual Roles() would answer 0.
    raw->wants_ = (raw->NeedsFrameSteps() ? World::kListFrameSteps : 0u) |
                  (roles & Component::kRoleRenderer ? World::kListRenderers : 0u) |
                  (roles & Component::kRoleButton ? World::kListButtons : 0u) |
                  (roles & Component::kRoleGui ? World::kHasGui : 0u);
    if (roles & Component::kRoleGui) ++world_->guiComponents_;
    raw->seq_ = world_->nextSeq_++;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(*raw);
    return raw;
}

// A second request for the same component does nothing. It leaves the frame lists and the body
// count at once, while its memory stays valid for callers still running inside it.
void GameObject::RemoveComponent(Component* component) {
    if (!component || component->removed_) return;
    if (component->enabledCalled_) {
        component->enabledCalled_ = false;
        component->OnDisable();
    }
    component->removed_ = true;
    if (component->listed_) world_->RemoveFromLists(*component);
    if (component->Roles() & Component::kRoleBody) --bodyCount_;
    component->StopAllSequences();
    world_->pendingRemoval_.emplace_back(component);
    world_->MarkStructureChanged();
}

void GameObject::Walk(const std::function<bool(const GameObject&)>& visit) const {
    if (!visit(*this)) return;
    // Indexed with the size read anew each time, so children added during the walk are visited too
    // and growth of the list does no harm.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(visit);
}

// Depth-first, so a match deep under the first child wins over a second child of that name.
GameObject* GameObject::FindChildDeep(const std::string& childName) const {
    if (name == childName) return const_cast<GameObject*>(this);
    for (auto& c : children_)
        if (auto* found = c->FindChildDeep(childName)) return found;
    return nullptr;
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name : std::string(name); }

void GameObject::StayWithScene() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->keepOnLoad_ = false;
}

// The mark goes on the root even when called on a descendant, so the whole tree is kept.
void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->keepOnLoad_ = true;
}

// Behaviours are passed over, so an override in a game class is not called from here. Inactive
// children are notified as well.
void GameObject::OnTransformChanged() {
    for (auto& c : components_)
        if (!c->IsBehaviour()) c->OnTransformChanged();
    for (auto& child : children_) child->OnTransformChanged();
}

}  // namespace engine
