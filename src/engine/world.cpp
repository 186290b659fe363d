/*
 * Runs the object tree: creation and its hooks, lookup by name and tag, the passes of a frame,
 * destruction and scene loads. Objects are owned by the tree and also threaded on a linked list in
 * preorder, whose rising labels let the indexes and component lists sort without walking the tree.
 * Frame passes work on snapshots of those lists, so a hook may change the tree while one runs.
 * Destroy and LoadScene only note a request; EndFrame, called after Update, carries it out.
 */
#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {

namespace {
// Worlds nest: a new one becomes current and, if still current when destroyed, hands the place
// back to the one before it.
World* gCurrent = nullptr;

// Label steps in the preorder list: room for 2^32 objects inserted between two neighbours before relabelling.
constexpr uint64_t kOrderGap = uint64_t{1} << 32;

// The object's label decides first, the component's sequence number only between equal labels: (5,
// 9) comes before (6, 1), and (5, 1) before (5, 9).
bool EntryBefore(uint64_t order, uint64_t seq, uint64_t otherOrder, uint64_t otherSeq) {
    return order < otherOrder || (order == otherOrder && seq < otherSeq);
}
}  // namespace

World::World() : physics_(std::make_unique<PhysicsWorld>()) {
    previous_ = gCurrent;
    gCurrent = this;
}

World::~World() {
    // Objects go first, then the physics world with every body still in it (Box2D frees them at once).
    tearingDown_ = true;
    while (!roots_.empty()) roots_.pop_back();
    physics_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

// Needs a living World, as the pointer is dereferenced unchecked; hasCurrent tells whether there
// is one.
World& World::current() { return *gCurrent; }
bool World::hasCurrent() { return gCurrent != nullptr; }

std::vector<std::unique_ptr<GameObject>>& World::SiblingsOf(GameObject* parent) {
    return parent ? parent->children_ : roots_;
}

// ---- objects ----

GameObject* World::CreateObjectDeferred(const std::string& name, GameObject* parent) {
    static const std::string untagged = "Untagged";
    return CreateObjectDeferred(name, parent, untagged, 0);
}

// Adds the object as the last of its siblings without running a hook. Components attached to it
// meanwhile are not awoken either, since OnComponentAttached does that only on objects marked
// created; FinishCreation catches up on them.
GameObject* World::CreateObjectDeferred(const std::string& name, GameObject* parent, const std::string& tag,
                                        size_t components) {
    // Named and tagged before it joins the index, which therefore hears of it once.
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, name, tag));
    GameObject* raw = object.get();
    raw->components_.reserve(components);
    raw->parent_ = parent;
    raw->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    GameObject* after = parent ? &LastInSubtree(*parent) : orderTail_;
    // `after` has to be read before this push: afterwards LastInSubtree would walk down to the new
    // object itself.
    SiblingsOf(parent).push_back(std::move(object));
    LinkInOrder(*raw, *raw, after);
    // Indexed only once linked, because IndexAdd compares the labels that LinkInOrder hands out.
    IndexAdd(byName_, raw->name, *raw, &GameObject::nameSlot_);
    IndexAdd(byTag_, raw->tag, *raw, &GameObject::tagSlot_);
    MarkStructureChanged();
    return raw;
}

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
    GameObject* object = CreateObjectDeferred(name, parent);
    object->created_ = true;
    return object;
}

// The whole tree is marked before the first Awake, so a component that an Awake attaches to
// another active part of it is awoken at once.
void World::FinishCreation(GameObject* root) {
    MarkCreated(*root);
    AwakeTree(*root);
}

void World::MarkCreated(GameObject& root) {
    root.created_ = true;
    for (auto& child : root.children_) MarkCreated(*child);
}

// Goes through an object's own components first, then its children. Components awoken earlier pass
// through again without a second Awake and get only the OnEnable they are due, which lets
// activation use the same walk.
void World::AwakeTree(GameObject& root) {
    if (!root.activeInHierarchy()) return;
    // Parts are freed only where the end of a frame or a scene load settles destruction. Should a hook run
    // either from inside this walk, the tree may be gone: the walk stops there.
    const uint64_t stamp = deletions_;
    // Components attached during an Awake are awoken when attached; count only those present now.
    const size_t count = root.components_.size();
    for (size_t i = 0; i < count && i < root.components_.size(); ++i) {
        if (!root.activeInHierarchy()) return;
        if (!AwakeComponent(*root.components_[i]) || deletions_ != stamp) return;
    }
    for (size_t i = 0; i < root.children_.size(); ++i) {
        AwakeTree(*root.children_[i]);
        if (deletions_ != stamp) return;
    }
}

// Returns false when something was freed during Awake: `c` may then be gone, so neither this
// method nor the caller may touch it again.
bool World::AwakeComponent(Component& c) {
    if (c.removed_) return true;
    if (!c.awoken_) {
        // Set ahead of the hook, so a nested walk reaching this component does not awake it twice.
        c.awoken_ = true;
        // RunStarts compares this with the current frame to hold Start back until a later one.
        c.createdFrame_ = time.frameCount;
        const uint64_t stamp = deletions_;
        c.Awake();
        if (deletions_ != stamp) return false;
    }
    if (c.enabled_ && !c.enabledCalled_ && !c.removed_ && c.gameObject().activeInHierarchy()) {
        c.enabledCalled_ = true;
        // No stamp check is needed after this hook: nothing here reads `c` any more, and AwakeTree
        // compares the stamp itself.
        c.OnEnable();
    }
    return true;
}

void World::OnComponentAttached(Component& component) {
    MarkStructureChanged();
    GameObject& owner = component.gameObject();
    // Most engine parts (bodies, colliders) belong in no list: no call for them.
    if (owner.activeInHierarchy_ && (component.wants_ & kAllLists)) AddToLists(component);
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
        // A child switched off by itself is already out of play, with everything under it, so its
        // branch is skipped. `object` is exempt, as it may already read as switched off by the
        // time this runs.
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

// Marks the subtree and queues its root; the objects live on until destruction is settled. A
// second request, or one for a child of a doomed parent, finds the mark and does nothing. A child
// requested before its parent is queued separately and goes first.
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

// Inactive objects stay in their bucket and are passed over here, so the answer is the first
// active one in hierarchy order.
GameObject* World::FindWithTag(const std::string& tag) const {
    if (const IndexBucket* bucket = IndexLookup(byTag_, tag, &GameObject::tagSlot_))
        for (GameObject* o : bucket->objects)
            if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    if (const IndexBucket* bucket = IndexLookup(byTag_, tag, &GameObject::tagSlot_))
        for (GameObject* o : bucket->objects)
            if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

GameObject* World::Find(const std::string& name) const {
    if (const IndexBucket* bucket = IndexLookup(byName_, name, &GameObject::nameSlot_))
        for (GameObject* o : bucket->objects)
            if (o->activeInHierarchy_) return o;
    return nullptr;
}

// ---- the name and tag index ----

World::IndexBucket& World::Index::Get(const std::string& key) {
    // `last` keeps the entry used most recently, which spares the lookup when a run of objects
    // shares a key. It holds an address, so `buckets` has to be a container that leaves its
    // elements in place as it grows.
    if (!last || last->first != key) last = &*buckets.try_emplace(key).first;
    return last->second;
}

World::IndexBucket* World::Index::Find(const std::string& key) {
    if (last && last->first == key) return &last->second;
    auto it = buckets.find(key);
    if (it == buckets.end()) return nullptr;
    last = &*it;
    return &it->second;
}

void World::Index::Erase(const std::string& key) {
    // Dropped before the erase, or the cached pointer would outlive its entry.
    if (last && last->first == key) last = nullptr;
    buckets.erase(key);
}

// The object's place in the bucket is stored in the object itself, so removal needs no search. An
// append keeps the bucket sorted only if the object comes after the previous last one; otherwise
// the sort is left to the next IndexLookup.
void World::IndexAdd(Index& index, const std::string& key, GameObject& object, uint32_t GameObject::*slot) {
    IndexBucket& bucket = index.Get(key);
    bucket.objects.push_back(&object);
    object.*slot = static_cast<uint32_t>(bucket.objects.size() - 1);
    if (bucket.objects.size() > 1 && !ComesBefore(*bucket.objects[bucket.objects.size() - 2], object))
        bucket.sorted = false;
}

// Moves the last object into the gap instead of shifting the rest: taking A out of [A, B, C]
// leaves [C, B], with C's slot now 0 and the bucket marked unsorted. A slot that does not lead
// back to this object means it is not in the bucket, and nothing changes.
void World::IndexRemove(Index& index, const std::string& key, GameObject& object, uint32_t GameObject::*slot) {
    IndexBucket* bucket = index.Find(key);
    if (!bucket) return;
    auto& objects = bucket->objects;
    const size_t at = object.*slot;
    if (at >= objects.size() || objects[at] != &object) return;
    if (at + 1 != objects.size()) {
        objects[at] = objects.back();
        objects[at]->*slot = static_cast<uint32_t>(at);
        bucket->sorted = false;
    }
    objects.pop_back();
    // Empty buckets go, so the index holds only keys in use; `bucket` must not be used after this.
    if (objects.empty()) index.Erase(key);
}

// Sorts when asked rather than on every change, so many insertions and moves between two lookups
// cost a single sort. Sorting moves objects, so their slots are rewritten with it. Null means that
// no object, active or not, has the key.
const World::IndexBucket* World::IndexLookup(Index& index, const std::string& key, uint32_t GameObject::*slot) const {
    IndexBucket* found = index.Find(key);
    if (!found) return nullptr;
    IndexBucket& bucket = *found;
    if (!bucket.sorted) {
        std::sort(bucket.objects.begin(), bucket.objects.end(),
                  [](const GameObject* a, const GameObject* b) { return ComesBefore(*a, *b); });
        for (size_t i = 0; i < bucket.objects.size(); ++i) bucket.objects[i]->*slot = static_cast<uint32_t>(i);
        bucket.sorted = true;
    }
    return &bucket;
}

// For a subtree whose place in the order has changed: its membership and slots stay valid, so
// marking the buckets unsorted is enough.
void World::IndexReorder(GameObject& root) {
    auto mark = [](Index& index, const std::string& key) {
        if (IndexBucket* bucket = index.Find(key)) bucket->sorted = false;
    };
    mark(byName_, root.name);
    mark(byTag_, root.tag);
    for (auto& child : root.children_) IndexReorder(*child);
}

// Runs after the field has been changed: `oldValue` leads to the bucket to leave, while the
// object's present name or tag gives the one to join.
void World::Relabelled(GameObject& object, const std::string& oldValue, bool isTag) {
    Index& index = isTag ? byTag_ : byName_;
    uint32_t GameObject::*slot = isTag ? &GameObject::tagSlot_ : &GameObject::nameSlot_;
    IndexRemove(index, oldValue, object, slot);
    IndexAdd(index, isTag ? object.tag : object.name, object, slot);
    MarkStructureChanged();
}

void World::ObjectGone(GameObject& object) {
    // Its children went before it, so it stands alone in the preorder.
    UnlinkFromOrder(object, object);
    IndexRemove(byName_, object.name, object, &GameObject::nameSlot_);
    IndexRemove(byTag_, object.tag, object, &GameObject::tagSlot_);
}

// ---- the preorder of objects ----

GameObject& World::LastInSubtree(GameObject& object) {
    GameObject* o = &object;
    while (!o->children_.empty()) o = o->children_.back().get();
    return *o;
}

// Splices a chain, already linked within itself, in after `after` (at the head when null) and
// gives it rising labels between its neighbours. For two objects between labels 100 and 200 the
// room is 100 and the step 100 / 3 = 33, giving 133 and 166.
void World::LinkInOrder(GameObject& first, GameObject& last, GameObject* after) {
    GameObject* next = after ? after->nextInOrder_ : orderHead_;
    first.prevInOrder_ = after;
    last.nextInOrder_ = next;
    (after ? after->nextInOrder_ : orderHead_) = &first;
    (next ? next->prevInOrder_ : orderTail_) = &last;
    uint64_t count = 1;
    for (GameObject* o = &first; o != &last; o = o->nextInOrder_) ++count;
    const uint64_t low = after ? after->order_ : 0;
    const uint64_t room = (next ? next->order_ : UINT64_MAX) - low;
    // Only room - 1 labels lie strictly between the neighbours, so `count` objects fit only when
    // room exceeds count.
    if (room <= count) return RelabelAround(first, last);
    const uint64_t step = std::min(kOrderGap, room / (count + 1));
    uint64_t label = low;
    for (GameObject* o = &first;; o = o->nextInOrder_) {
        label += step;
        o->order_ = label;
        if (o == &last) break;
    }
}

// Closes the list over the stretch and clears its two outer links. The links inside it stay, so
// LinkInOrder can take the same stretch in again elsewhere.
void World::UnlinkFromOrder(GameObject& first, GameObject& last) {
    GameObject* before = first.prevInOrder_;
    GameObject* after = last.nextInOrder_;
    (before ? before->nextInOrder_ : orderHead_) = after;
    (after ? after->prevInOrder_ : orderTail_) = before;
    first.prevInOrder_ = nullptr;
    last.nextInOrder_ = nullptr;
}

// Spaces the whole order a full gap apart. No two objects change places, so list entries keep
// their positions and only their keys are rewritten; pending components need nothing, as their
// keys are read when the list settles.
void World::Relabel() {
    uint64_t label = 0;
    for (GameObject* o = orderHead_; o; o = o->nextInOrder_) o->order_ = (label += kOrderGap);
    // Holes may belong to components that are gone; the live entries take their objects' new labels.
    for (auto& list : lists_) {
        SweepHoles(list);
        for (auto& e : list.entries) e.order = e.component->owner_->order_;
    }
}

void World::RelabelAround(GameObject& first, GameObject& last) {
    // The stretch grows both ways, doubling, until its labels span twice the room its objects need at full gaps
    // (or it is the whole order). Its objects before `last` and `last` itself are then packed from its start,
    // those after from its end, so the room lies right after `last`: as many insertions again as the stretch
    // holds fit there before the next relabel. The objects of [first, last] are new to the order and have no
    // list entries; those of the others keep their relative order, so only their entries' keys change.
    GameObject* a = &first;
    GameObject* b = &last;
    uint64_t count = 1;
    for (GameObject* o = &first; o != &last; o = o->nextInOrder_) ++count;
    uint64_t low = 0, high = UINT64_MAX;
    // `count` grows with each object taken in. One new object with one taken from each side makes
    // 3, so the labels around them must span at least 4 * 2 * 2^32 = 2^35 for the search to stop
    // there.
    for (uint64_t reach = 1;; reach *= 2) {
        for (uint64_t i = 0; i < reach && a->prevInOrder_; ++i, ++count) a = a->prevInOrder_;
        for (uint64_t i = 0; i < reach && b->nextInOrder_; ++i, ++count) b = b->nextInOrder_;
        low = a->prevInOrder_ ? a->prevInOrder_->order_ : 0;
        high = b->nextInOrder_ ? b->nextInOrder_->order_ : UINT64_MAX;
        if ((high - low) / (count + 1) >= 2 * kOrderGap) break;
        if (!a->prevInOrder_ && !b->nextInOrder_) break;
    }
    // This is the full gap whenever the first test ended the loop; it can be smaller only when the
    // stretch is the whole order.
    const uint64_t step = std::min(kOrderGap, (high - low) / (count + 1));
    // The old labels of the objects that have list entries, for finding those entries.
    bool any = false;
    uint64_t oldLow = 0, oldHigh = 0;
    bool inNew = false;
    for (GameObject* o = a;; o = o->nextInOrder_) {
        if (o == &first) inNew = true;
        if (!inNew) {
            // Labels rise along the list, so the first and last old ones seen here bound all the
            // entries to rewrite.
            if (!any) oldLow = o->order_;
            oldHigh = o->order_;
            any = true;
        }
        if (o == &last) inNew = false;
        if (o == b) break;
    }
    // With one object on each side of a single new one and step s, the labels become low + s, low
    // + 2s and high - s, which leaves the wide gap right after the new object.
    uint64_t label = low;
    for (GameObject* o = a;; o = o->nextInOrder_) {
        o->order_ = (label += step);
        if (o == &last) break;
    }
    label = high;
    for (GameObject* o = b; o != &last; o = o->prevInOrder_) o->order_ = (label -= step);
    if (!any) return;
    for (auto& list : lists_) {
        SweepHoles(list);
        auto& entries = list.entries;
        // The entries still hold the old labels at this point, in sorted order, so a binary search
        // finds where the stretch begins. Each key is tested against oldHigh before it is
        // replaced.
        auto from = std::lower_bound(entries.begin(), entries.end(), oldLow,
                                     [](const ListEntry& e, uint64_t order) { return e.order < order; });
        for (auto it = from; it != entries.end() && it->order <= oldHigh; ++it)
            it->order = it->component->owner_->order_;
    }
}

// ---- the lists of live components ----

World::ComponentList& World::ListFor(unsigned kind) {
    return lists_[kind == kListFrameSteps ? 0 : kind == kListRenderers ? 1 : 2];
}

// Until it has started, a component stays in the frame-step list to get its Start. After that it
// stays only if it has sequences or work in the later steps.
unsigned World::WantedLists(const Component& c) {
    unsigned wanted = c.wants_ & kAllLists;
    if (c.started_ && !c.sequences_ && !c.HasStepsAfterStart()) wanted &= ~kListFrameSteps;
    return wanted;
}

// Adds the component only to the lists it wants and is not yet in, so it never stands in one
// twice. An entry that sorts after the last is appended at once; any other waits in `pending`, so
// that a batch of insertions is merged in one go.
void World::AddToLists(Component& c) {
    const unsigned missing = WantedLists(c) & ~c.listed_;
    if (!missing) return;
    const uint64_t order = c.owner_->order_, seq = c.seq_;
    for (unsigned kind = 1; kind <= kListButtons; kind <<= 1) {
        if (!(missing & kind)) continue;
        ComponentList& list = ListFor(kind);
        auto& entries = list.entries;
        list.changed = true;
        if (list.pending.empty() &&
            (entries.empty() || EntryBefore(entries.back().order, entries.back().seq, order, seq))) {
            entries.push_back({order, seq, &c});
            continue;
        }
        list.pending.push_back(&c);
    }
    c.listed_ |= missing;
}

// Nulls the entry but leaves its key, so the list stays sorted for later binary searches and
// nothing has to shift. A snapshot already taken keeps the component, which is why passes test a
// component's state before calling it.
void World::RemoveFromLists(Component& c, unsigned kinds) {
    const uint64_t order = c.owner_->order_, seq = c.seq_;
    for (unsigned kind = 1; kind <= kListButtons; kind <<= 1) {
        if (!(c.listed_ & kinds & kind)) continue;
        ComponentList& list = ListFor(kind);
        // A component still in `pending` has no entry to find, so the list is merged first.
        SettleList(list);
        auto& entries = list.entries;
        auto it = std::lower_bound(entries.begin(), entries.end(), order, [&](const ListEntry& e, uint64_t) {
            return EntryBefore(e.order, e.seq, order, seq);
        });
        if (it == entries.end() || it->component != &c) continue;
        it->component = nullptr;
        ++list.holes;
        list.changed = true;
        // Sweeping waits until holes number over 64 and make up more than half the list, which
        // spreads its cost over many removals: 70 holes among 100 entries are swept, 70 among 200
        // stay.
        if (list.holes > 64 && list.holes * 2 > entries.size()) SweepHoles(list);
    }
    c.listed_ &= ~kinds;
}

void World::SettleList(ComponentList& list) {
    if (list.pending.empty()) return;
    std::vector<ListEntry> added;
    added.reserve(list.pending.size());
    // Keys read now: the order may have been relabelled since the components were added.
    for (Component* c : list.pending) added.push_back({c->owner_->order_, c->seq_, c});
    list.pending.clear();
    auto before = [](const ListEntry& x, const ListEntry& y) { return EntryBefore(x.order, x.seq, y.order, y.seq); };
    std::sort(added.begin(), added.end(), before);
    std::vector<ListEntry> merged;
    merged.reserve(list.entries.size() + added.size());
    auto it = list.entries.begin();
    // Both sides are sorted by the same key, so one pass merges them. A component that comes back
    // takes the place of its own hole, and its key does not appear twice.
    for (const ListEntry& e : added) {
        while (it != list.entries.end() && before(*it, e)) merged.push_back(*it++);
        if (it != list.entries.end() && !it->component && it->order == e.order && it->seq == e.seq) {
            ++it;  // the hole it left when it went out
            --list.holes;
        }
        merged.push_back(e);
    }
    merged.insert(merged.end(), it, list.entries.end());
    list.entries = std::move(merged);
}

void World::SweepHoles(ComponentList& list) {
    if (!list.holes) return;
    std::erase_if(list.entries, [](const ListEntry& e) { return e.component == nullptr; });
    list.holes = 0;
}

// Brings the lists in line with each object's own active state; takeOut clears the subtree from
// them whatever that state is. Components already listed as wanted are left alone, and others are
// taken out before being added under their object's present label.
void World::RelistSubtree(GameObject& root, bool takeOut) {
    const bool live = !takeOut && root.activeInHierarchy_;
    for (auto& c : root.components_) {
        const unsigned wanted = live && !c->removed_ ? WantedLists(*c) : 0u;
        if (c->listed_ == wanted) continue;
        if (c->listed_) RemoveFromLists(*c);
        if (wanted) AddToLists(*c);
    }
    for (auto& child : root.children_) RelistSubtree(*child, takeOut);
}

// Refills the snapshot only if the list has changed since the last call. There is one vector per
// list, so a nested call for the same kind may refill the one a pass is walking; frame passes
// therefore go by index and check the size each time. The pointers are raw and hold only until
// destruction is next settled.
const std::vector<Component*>& World::Snapshot(unsigned kind) {
    ComponentList& list = ListFor(kind);
    if (list.changed) {
        SettleList(list);
        list.changed = false;
        list.snapshot.clear();
        for (const ListEntry& e : list.entries)
            if (e.component) list.snapshot.push_back(e.component);
    }
    return list.snapshot;
}

// ---- frame ----

void World::Frame(float unscaledDelta) {
    Update(unscaledDelta);
    EndFrame();
}

void World::Update(float unscaledDelta) {
    // Bounded before anything adds it up: a negative delta counts as 0, and a long stall as no
    // more than kMaxUnscaledDelta.
    const float u = std::clamp(unscaledDelta, 0.0f, Time::kMaxUnscaledDelta);
    ++time.frameCount;
    time.unscaledDeltaTime = u;
    time.deltaTime = u * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += u;
    // Set before any hook of this frame runs, so a wait begun in one measures from this frame's
    // time.
    SequenceClock::scaledClock = time.time;
    SequenceClock::frame = time.frameCount;

    // The UI goes first so that game code can already read pointerOverUI. Starts precede updates,
    // sequences run between Update and LateUpdate, and physics comes last, so its results are seen
    // by the next frame's Update.
    RunUI();
    RunStarts();
    RunUpdates(time.deltaTime);
    RunSequences();
    RunLateUpdates(time.deltaTime);
    RunFixedSteps();
}

void World::RunUI() {
    // The GUI windows, then the buttons, take the pointer before anything else reads it this frame.
    input.pointerOverUI = false;
    // The ImGui frame opens only while a component that draws with it is active.
    bool gui = false;
    // The scan ends at the first live GUI component and is skipped altogether while guiComponents_
    // is 0.
    const auto& steps = Snapshot(kListFrameSteps);
    for (size_t i = 0; i < steps.size() && !gui && guiComponents_ > 0; ++i) {
        Component* c = steps[i];
        gui = c && !c->removed_ && (c->Roles() & Component::kRoleGui) && c->isActiveAndEnabled();
    }
    if (gui)
        Gui::BeginFrame(input, screenWidth, screenHeight, time.unscaledDeltaTime);
    else
        Gui::SkipFrame();
    const auto& buttons = Snapshot(kListButtons);
    std::vector<UIButton*> live;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Component* c = buttons[i];
        if (!c->enabled() || c->removed_) continue;
        static_cast<UIButton*>(c)->TakePointer();
        live.push_back(static_cast<UIButton*>(c));
    }
    // The keys' focus: Tab (Shift+Tab back) or a controller's shoulder buttons step through the buttons on
    // screen, Enter clicks the focused one.
    UIButton* focused = focusedButton();
    auto at = std::find(live.begin(), live.end(), focused);
    // The remembered button may have been disabled, removed or destroyed since the last frame; the
    // focus is then dropped.
    if (at == live.end()) focused = nullptr;
    const bool back = (input.KeyPressed("tab") && input.ShiftHeld()) || input.PadPressed("leftshoulder");
    const bool next = (input.KeyPressed("tab") && !input.ShiftHeld()) || input.PadPressed("rightshoulder");
    if ((back || next) && !live.empty()) {
        const long n = static_cast<long>(live.size());
        // Without a focus the index starts one step outside the row. With 4 buttons, forward goes
        // from -1 to 0, the first; back goes from 0 to -1, and (-1 % 4 + 4) % 4 = 3, the last.
        // Adding n is needed because % keeps the negative sign.
        long i = focused ? at - live.begin() : (back ? 0 : -1);
        i = ((back ? i - 1 : i + 1) % n + n) % n;
        focused = live[static_cast<size_t>(i)];
    }
    focusedButton_ = focused;
    for (UIButton* button : live) button->SetFocused(button == focused);
    // Has to follow the TakePointer calls above, which clear the clicked state.
    if (focused && (input.KeyPressed("return") || input.KeyPressed("keypad enter"))) focused->Click();
}

UIButton* World::focusedButton() const { return static_cast<UIButton*>(focusedButton_.get()); }

// Start waits for a frame later than the one of Awake: a component awoken in frame 10 starts in
// frame 11 at the earliest. One that is inactive or disabled then is tried again each frame until
// it can start.
void World::RunStarts() {
    const auto& active = Snapshot(kListFrameSteps);
    for (size_t i = 0; i < active.size(); ++i) {
        Component* c = active[i];
        if (!c || c->started_ || !c->awoken_ || c->createdFrame_ >= time.frameCount) continue;
        if (!c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
        // Walls, rocks and the like have nothing more to do each frame: later passes skip them.
        if ((c->listed_ & kListFrameSteps) && !(WantedLists(*c) & kListFrameSteps))
            RemoveFromLists(*c, kListFrameSteps);
    }
}

// While the frame-step list is as its snapshot was taken, every component in the snapshot still stands in an
// active object and has not been removed (any such change takes it out of the list): only its own flag needs
// reading, not its object.
bool World::LiveInSteps(const Component& c) { return lists_[0].changed ? c.isActiveAndEnabled() : c.enabled_; }

// The started_ test keeps Update from coming before Start. Components listed during the pass are
// normally met in the next one, when the snapshot is refilled.
void World::RunUpdates(float dt) {
    const auto& active = Snapshot(kListFrameSteps);
    for (size_t i = 0; i < active.size(); ++i) {
        Component* c = active[i];
        if (c && c->started_ && LiveInSteps(*c)) c->Update(dt);
    }
}

// Unlike the update passes, this one asks neither for started_ nor for the component's enabled
// flag: only removal or an inactive object holds its sequences back here.
void World::RunSequences() {
    SequenceClock::scaledClock = time.time;
    SequenceClock::frame = time.frameCount;
    const auto& active = Snapshot(kListFrameSteps);
    for (size_t i = 0; i < active.size(); ++i) {
        Component* c = active[i];
        if (c && c->sequences_ && !c->sequences_->empty() && !c->removed_ && c->gameObject().activeInHierarchy())
            c->ResumeSequences();
    }
}

void World::RunLateUpdates(float dt) {
    const auto& active = Snapshot(kListFrameSteps);
    for (size_t i = 0; i < active.size(); ++i) {
        Component* c = active[i];
        if (c && c->started_ && LiveInSteps(*c)) c->LateUpdate(dt);
    }
}

// Turns uneven frame times into whole steps of fixed length and carries the rest over: with a step
// of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next.
void World::RunFixedSteps() {
    const double step = time.fixedDeltaTime;
    fixedAccumulator_ += time.unscaledDeltaTime;
    fixedStepsLastFrame_ = 0;
    // The small tolerance counts a sum that rounding left just short of a step as a full one. The
    // subtraction can then end slightly below zero, which the last line of this method sets back
    // to 0.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        if (fixedStepsLastFrame_ == Time::kMaxFixedStepsPerFrame) {
            // Too far behind: drop the backlog rather than spiral.
            fixedAccumulator_ = std::fmod(std::max(0.0, fixedAccumulator_), step);
            break;
        }
        ++fixedStepsLastFrame_;
        // The accumulator runs on unscaled time and the scale shortens the step itself: at half
        // speed a step of 0.02 moves the world by 0.01, with as many steps per second as before.
        const float dt = static_cast<float>(step) * time.timeScale;
        if (dt <= 0) continue;  // a stopped world does not move
        // Asked for again in each step, as the events of the previous one may have added or
        // removed components.
        const auto& active = Snapshot(kListFrameSteps);
        for (size_t i = 0; i < active.size(); ++i) {
            Component* c = active[i];
            if (c && c->started_ && LiveInSteps(*c)) c->FixedUpdate(dt);
        }
        physics_->Step(dt);
        physics_->DispatchEvents();
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

// A cached camera is used again only while it is active, enabled and tagged. A camera found by the
// untagged fallback fails that test and is looked up anew on each call, so a tagged one takes over
// as soon as it exists; a cached null is returned as it is.
Camera* World::mainCamera() const {
    // Many parts ask every frame; the answer only changes when the tree does.
    if (mainCameraKnown_) {
        Camera* cached = mainCamera_.get();
        if (!cached || (cached->isActiveAndEnabled() && cached->gameObject().tag == "MainCamera")) return cached;
    }
    Camera* best = nullptr;
    if (const IndexBucket* tagged = IndexLookup(byTag_, "MainCamera", &GameObject::tagSlot_))
        for (GameObject* o : tagged->objects)
            if (o->activeInHierarchy_)
                if (auto* cam = o->GetComponent<Camera>(); cam && cam->enabled()) {
                    best = cam;
                    break;
                }
    if (!best) best = FindObjectOfType<Camera>();
    mainCamera_ = best;
    mainCameraKnown_ = true;
    return best;
}

void World::Render(Canvas& canvas) {
    std::vector<Renderer*> renderers;
    for (Component* c : Snapshot(kListRenderers))
        if (c->enabled() && !c->removed_) renderers.push_back(static_cast<Renderer*>(c));
    // Draw order: sorting order, then hierarchy order.
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    // The GUI is drawn after this, so its windows lie over the world and the buttons.
    canvas.Draw(mainCamera(), renderers);
    Gui::Draw(canvas);
}

void World::GUI() {
    const auto& active = Snapshot(kListFrameSteps);
    for (size_t i = 0; i < active.size(); ++i) {
        Component* c = active[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        // Whether an ImGui frame opens is settled in RunUI. A GUI component that became active
        // after that has no frame to draw into and waits for the next one.
        if ((c->Roles() & Component::kRoleGui) && !Gui::FrameOpen()) continue;
        c->OnGUI();
    }
    Gui::EndFrame();
}

void World::DestroyNow(GameObject& object) {
    // Hooks first, for the whole subtree, then the objects go.
    std::vector<Component*> live;
    object.Walk([&](const GameObject& o) {
        for (auto& c : o.components_) live.push_back(c.get());
        return true;
    });
    // A Ref reads as null once its component is gone, so a hook that frees part of the subtree
    // leaves nothing dangling here. OnDisable has reached the entire subtree before the first
    // OnDestroy runs.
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
        // Taken out of the sibling list before it is destroyed, so the list holds no
        // half-destroyed object while destructors run. The counter goes up first, which tells an
        // AwakeTree further up the call stack to stop.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        siblings.erase(it);
        ++deletions_;
        doomed.reset();
    }
    MarkStructureChanged();
}

// The limit of 16 rounds keeps hooks that go on requesting destruction from holding up the frame
// for ever; what is left stays queued for the next call.
void World::SettleDestruction() {
    // Destruction may request more destruction; settle it all before the next frame.
    for (int round = 0; round < 16 && (!pendingDestroy_.empty() || !pendingRemoval_.empty()); ++round) {
        std::vector<Ref<GameObject>> doomed;
        // Swapped out before the walk: requests made by hooks land in the emptied queue for the
        // next round instead of growing the vector being walked.
        doomed.swap(pendingDestroy_);
        for (auto& ref : doomed)
            if (GameObject* o = ref.get()) DestroyNow(*o);
        if (!pendingRemoval_.empty()) {
            // In hierarchy order, as a sweep of the tree would meet them.
            std::vector<Ref<Component>> removed;
            removed.swap(pendingRemoval_);
            std::erase_if(removed, [](const Ref<Component>& r) { return !r; });
            std::sort(removed.begin(), removed.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
                return EntryBefore(a->owner_->order_, a->seq_, b->owner_->order_, b->seq_);
            });
            for (auto& ref : removed) {
                Component* c = ref.get();
                if (!c) continue;
                auto& components = c->owner_->components_;
                auto it = std::find_if(components.begin(), components.end(), [&](auto& p) { return p.get() == c; });
                if (it == components.end()) continue;
                // The component is still in its object's list during OnDestroy and is freed only
                // afterwards, so the hook can use both.
                if (c->awoken_) c->OnDestroy();
                // OnDestroy may have changed the list; find the component again.
                it = std::find_if(components.begin(), components.end(), [&](auto& p) { return p.get() == c; });
                if (it != components.end()) {
                    ++deletions_;
                    components.erase(it);
                }
            }
            MarkStructureChanged();
        }
    }
}

void World::EndFrame() {
    SettleDestruction();
    if (!pendingScene_.empty()) {
        std::string name;
        // The request is taken out before loading, so a LoadScene call made by a hook during the
        // load survives until the next EndFrame.
        name.swap(pendingScene_);
        DoSceneLoad(name);
        // Objects that removed themselves while the scene was created (a second copy of a kept object) go now.
        SettleDestruction();
    }
}

// ---- scenes ----

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

// An index out of range is logged and leaves any earlier request in place. Otherwise the last
// request before EndFrame wins.
void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        Log::Write("Scene index " + std::to_string(buildIndex) + " is not in the build order");
        return;
    }
    pendingScene_ = buildOrder_[static_cast<size_t>(buildIndex)];
}

// Loads within the call, replacing any noted request, and frees the old objects on the way. It
// must not be called from inside a frame pass, whose snapshot would be left with pointers to freed
// components.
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
    {
        const auto& active = Snapshot(kListFrameSteps);
        // Copied into Refs because a hook may change the list or free a component that is still to
        // be told.
        std::vector<Ref<Component>> everyone(active.begin(), active.end());
        for (auto& r : everyone)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnSceneLeaving(name);
    }
    // Everything of the old scene goes, except what asked to be kept.
    std::vector<Ref<GameObject>> doomed;
    // The keep flag is read on roots only: a kept root keeps its whole subtree, and a flag on a
    // child of a root that goes does not save it.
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
    // Set before the builder runs, so hooks called while the scene is built already see the new
    // name.
    activeScene_ = name;
    scenesLoaded_.push_back(name);
    sceneLoadFrames_.push_back(time.frameCount);
    if (sceneBuilder_) sceneBuilder_(*this, name);
    // Taken after the builder, so both kept objects and those of the new scene are told.
    const auto& active = Snapshot(kListFrameSteps);
    std::vector<Ref<Component>> everyone(active.begin(), active.end());
    for (auto& r : everyone)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnActiveSceneChanged();
}

// A repeated value is ignored, so the hook runs once per change, and it finds the new state
// already set.
void World::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    const auto& active = Snapshot(kListFrameSteps);
    std::vector<Ref<Component>> everyone(active.begin(), active.end());
    for (auto& r : everyone)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

// Only components in the frame-step list are told; one that RunStarts has taken out of it does not
// hear of the quit.
void World::NotifyQuit() {
    const auto& active = Snapshot(kListFrameSteps);
    std::vector<Ref<Component>> everyone(active.begin(), active.end());
    for (auto& r : everyone)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

}  // namespace engine
