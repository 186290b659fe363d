// What the world keeps beside the tree (activity and world transforms per object, the name and tag index,
// the lists of live components) must answer as a fresh walk of the tree would, after any change.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Objects in the order their Stepper was updated. It is shared by all steppers, so it has to be
// cleared just before the pass that is to be compared.
std::vector<const GameObject*> gUpdated;

// Its Update records the owner and does nothing else, which makes the update order visible to the
// test.
struct Stepper : Component {
    const char* TypeName() const override { return "Stepper"; }
    void Update(float) override { gUpdated.push_back(&gameObject()); }
};

// Draws nothing; it puts renderers among the objects that get moved, reparented and destroyed.
struct Drawn : Renderer {
    const char* TypeName() const override { return "Drawn"; }
    void Render(Canvas&) override {}
};

// The answers of a plain walk of the tree, derived from local values only.
struct Reference {
    // One inactive object anywhere from here up to the root is enough to make the answer false.
    static bool Active(const GameObject& o) {
        for (const GameObject* p = &o; p; p = p->parent())
            if (!p->activeSelf()) return false;
        return true;
    }
    // Degrees are summed without wrapping, so 350 under 20 gives 370. The parent's sum comes
    // first: the test compares floats exactly, so the order of operations counts.
    static float Rotation(const GameObject& o) {
        return o.parent() ? Rotation(*o.parent()) + o.localRotation() : o.localRotation();
    }
    // Multiplies component by component from the object up to the root, ignoring rotation.
    static Vec2 Scale(const GameObject& o) {
        Vec2 s{o.localScale().x, o.localScale().y};
        for (const GameObject* p = o.parent(); p; p = p->parent())
            s = {s.x * p->localScale().x, s.y * p->localScale().y};
        return s;
    }
    // Takes the local offset through the parent: scaled first, then turned, then added to the
    // parent's position. With the parent at (2, 3), scale 2 and no turn, a local (1, 0) lands at
    // (4, 3). Turning before scaling would differ under unequal scales. z is neither scaled nor
    // turned.
    static Vec3 Position(const GameObject& o) {
        if (!o.parent()) return o.localPosition();
        const GameObject& p = *o.parent();
        const Vec2 s = Scale(p);
        const Vec3 l = o.localPosition();
        const Vec2 turned = Vec2{l.x * s.x, l.y * s.y}.Rotated(Rotation(p));
        const Vec3 origin = Position(p);
        return {origin.x + turned.x, origin.y + turned.y, origin.z + l.z};
    }
    // Lists the objects in the order Walk visits them. The const_cast is there so the lists
    // compare directly with the non-const pointers the finders return.
    static std::vector<GameObject*> Preorder(const World& world) {
        std::vector<GameObject*> out;
        world.Walk([&](const GameObject& o) {
            out.push_back(const_cast<GameObject*>(&o));
            return true;
        });
        return out;
    }
    // Inactive objects are left out, as the finders must do. The list keeps hierarchy order, so
    // its front is the expected answer of a single find.
    static std::vector<GameObject*> Matching(const World& world, bool byTag, const std::string& key) {
        std::vector<GameObject*> out;
        for (GameObject* o : Preorder(world))
            if (Active(*o) && (byTag ? o->tag : o->name) == key) out.push_back(o);
        return out;
    }
};

// Random changes of every kind the caches must follow, checked against the reference after each one.
TEST(TreeCacheTest, EveryCachedAnswerMatchesAFreshWalkAfterRandomChanges) {
    World world;
    // The fixed seed makes a failing step come up again when the same build is rerun.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::vector<std::string> names = {"a", "b", "c", "Player"};
    // Handles rather than pointers, since objects are destroyed along the way and a handle then
    // turns empty; live() filters those out.
    std::vector<Ref<GameObject>> objects;
    auto live = [&] {
        std::vector<GameObject*> out;
        for (auto& r : objects)
            if (r && !r->IsDestroying()) out.push_back(r.get());
        return out;
    };
    // Gives null when nothing is alive. Passed as a parent, null means the top level.
    auto any = [&]() -> GameObject* {
        auto l = live();
        return l.empty() ? nullptr : l[static_cast<size_t>(pick(static_cast<int>(l.size())))];
    };

    for (int step = 0; step < 1500; ++step) {
        GameObject* o = any();
        // With no object alive the choice is forced to creation, so the other cases can use o
        // without a check.
        switch (o ? pick(9) : 0) {
            case 0: {  // a new object, often under another, some with a stepper or a renderer
                GameObject* made = world.CreateObject(names[static_cast<size_t>(pick(4))], pick(3) ? any() : nullptr);
                made->SetLocalPosition({static_cast<float>(pick(9)) - 4, static_cast<float>(pick(9)) - 4, 0});
                if (pick(2)) made->AddComponent<Stepper>();
                if (pick(3) == 0) made->AddComponent<Drawn>();
                objects.emplace_back(made);
                break;
            }
            case 1:
                o->SetActive(!o->activeSelf());
                break;
            case 2:
                // The chosen parent may be o itself or something below it. Whatever SetParent does
                // then, the tree must stay free of cycles, or the upward walks in Reference would
                // not end.
                o->SetParent(pick(4) ? any() : nullptr, pick(2) == 0);
                break;
            case 3:
                o->SetLocalRotation(static_cast<float>(pick(360)));
                break;
            case 4:
                // x runs from 0.5 to 3.5 and y is 1 or 2, so no scale becomes zero.
                o->SetLocalScale({0.5f + static_cast<float>(pick(4)), 1.0f + static_cast<float>(pick(2)), 1});
                break;
            case 5:
                o->SetPoseFromPhysics({static_cast<float>(pick(20)) * 0.25f, 1.5f}, static_cast<float>(pick(90)));
                break;
            case 6:
                // Set by plain assignment with no call on the world, yet the finders below must
                // answer for the new tag at once.
                o->tag = names[static_cast<size_t>(pick(4))];
                break;
            case 7:
                o->name = names[static_cast<size_t>(pick(4))];
                break;
            case 8:
                if (pick(3) == 0) {
                    world.Destroy(o);
                    // Ends the frame right away so the checks after this step see the tree without
                    // o.
                    world.EndFrame();
                } else if (auto* s = o->GetComponent<Stepper>()) {
                    o->RemoveComponent(s);
                }
                break;
        }
        if (step % 50 == 0) world.EndFrame();

        for (GameObject* x : Reference::Preorder(world)) {
            // ASSERT stops at the first mismatch, where the step number still points at the change
            // that caused it.
            ASSERT_EQ(x->activeInHierarchy(), Reference::Active(*x)) << "step " << step;
            ASSERT_EQ(x->rotation(), Reference::Rotation(*x)) << "step " << step;
            ASSERT_EQ(x->lossyScale(), Reference::Scale(*x)) << "step " << step;
            const Vec3 p = x->position(), q = Reference::Position(*x);
            ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "step " << step << " " << x->Path();
        }
        for (const std::string& key : names) {
            const auto tagged = Reference::Matching(world, true, key);
            ASSERT_EQ(world.FindGameObjectsWithTag(key), tagged) << "step " << step;
            ASSERT_EQ(world.FindWithTag(key), tagged.empty() ? nullptr : tagged.front()) << "step " << step;
            const auto named = Reference::Matching(world, false, key);
            ASSERT_EQ(world.Find(key), named.empty() ? nullptr : named.front()) << "step " << step;
        }
        if (step % 10 == 0) {
            // Updates reach the live steppers once each, in hierarchy order.
            std::vector<const GameObject*> expected;
            // An object gets at most one Stepper, at creation, so one GetComponent per object is
            // enough.
            for (GameObject* x : Reference::Preorder(world))
                if (auto* s = x->GetComponent<Stepper>(); s && x->activeInHierarchy()) expected.push_back(x);
            gUpdated.clear();
            world.Frame(1.0f / 60);  // the first frame of new steppers is their start; updates follow
            // Frame has run updates of its own, so the list is emptied again and the single Update
            // below is the one compared.
            gUpdated.clear();
            world.Update(1.0f / 60);
            ASSERT_EQ(gUpdated, expected) << "step " << step;
            world.EndFrame();
        }
    }
}

// Containers filled in the middle of the order, as a stage build fills its containers, run out of labels between
// neighbours again and again (about every 32 appends at one place): the steps still come in hierarchy order, with
// objects going, coming back under another parent and being destroyed between the appends.
TEST(TreeCacheTest, ContainersFilledInTheMiddleKeepTheStepsInHierarchyOrder) {
    World world;
    std::mt19937 rng(11);
    std::vector<GameObject*> containers;
    for (const char* name : {"Blocks", "Items", "Enemies", "Last"}) {
        containers.push_back(world.CreateObject(name));
        containers.back()->AddComponent<Stepper>();
    }
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 3000; ++i) {
        GameObject* into = containers[rng() % 3];
        if (rng() % 5 == 0 && !made.empty()) {
            // Under one made before: a child in the middle of a container.
            if (GameObject* earlier = made[rng() % made.size()].get(); earlier && !earlier->IsDestroying())
                into = earlier;
        }
        GameObject* o = world.CreateObject("o", into);
        if (rng() % 4) o->AddComponent<Stepper>();
        if (rng() % 3 == 0) o->AddComponent<Drawn>();
        made.emplace_back(o);
        if (rng() % 50 == 0) made[rng() % made.size()]->SetParent(containers[rng() % 4]);
        if (rng() % 40 == 0) {
            if (GameObject* gone = made[rng() % made.size()].get()) world.Destroy(gone);
            world.EndFrame();
        }
        if (i % 500 == 499 || i == 2999) {
            std::vector<const GameObject*> expected;
            for (GameObject* x : Reference::Preorder(world))
                if (x->GetComponent<Stepper>() && x->activeInHierarchy()) expected.push_back(x);
            world.Frame(1.0f / 60);
            gUpdated.clear();
            world.Update(1.0f / 60);
            ASSERT_EQ(gUpdated, expected) << "after " << i + 1 << " objects";
            world.EndFrame();
        }
    }
}

// A child's world pose follows each change above it, including one made by the physics pass on its parent.
TEST(TreeCacheTest, ChildPoseFollowsItsParentThroughEveryKindOfMove) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", parent);
    child->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(child->position(), Vec3(1, 0, 0));
    parent->SetLocalPosition({2, 3, 0});
    EXPECT_EQ(child->position(), Vec3(3, 3, 0));
    parent->SetLocalScale({2, 2, 1});
    // The child's local x of 1 is doubled by the parent's scale: 2 + 2 = 4.
    EXPECT_EQ(child->position(), Vec3(4, 3, 0));
    parent->SetPoseFromPhysics({0, 0}, 90);
    // The scaled offset (2, 0) turned by 90 degrees becomes (0, 2).
    EXPECT_NEAR(child->position().x, 0, 1e-6);
    EXPECT_NEAR(child->position().y, 2, 1e-6);
    EXPECT_EQ(child->rotation(), 90);
    GameObject* other = world.CreateObject("other");
    other->SetLocalPosition({10, 0, 0});
    // Passing false keeps the local position (1, 0, 0), so the child jumps to 10 + 1.
    child->SetParent(other, false);
    EXPECT_EQ(child->position(), Vec3(11, 0, 0));
    other->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetParent(parent);
    EXPECT_TRUE(child->activeInHierarchy());
}

// Bodies come and go in any order; the physics step keeps copying the poses of those that remain.
TEST(TreeCacheTest, BodiesRemovedInAnyOrderLeaveTheOthersSimulated) {
    World world;
    world.physics().SetGravity({0, -10});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 200; ++i) {
        GameObject* o = world.CreateObject("body");
        o->SetLocalPosition({static_cast<float>(i) * 2, 0, 0});
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>();
        bodies.push_back(o);
    }
    // Takes out indexes 0, 3, 6 up to 198, leaving gaps throughout whatever list holds the bodies.
    for (size_t i = 0; i < bodies.size(); i += 3) world.Destroy(bodies[i]);
    world.EndFrame();
    // Ten frames are a sixth of a second; falling at 10 units per second squared covers about
    // 0.14, just past the 0.1 checked below.
    for (int f = 0; f < 10; ++f) world.Frame(1.0f / 60);
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The pointers at multiples of 3 belong to destroyed objects and must not be followed.
        if (i % 3) {
            EXPECT_LT(bodies[i]->position().y, -0.1f) << i;
        }
    }
}

}  // namespace
