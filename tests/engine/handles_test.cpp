// Weak handles and their shared cells, GetComponent's remembered casts, and the pool objects come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/pool.h"
#include "engine/world.h"

using namespace engine;

namespace {

struct Plain : Component {
    const char* TypeName() const override { return "Plain"; }
};

// A T that does not start where its Component part does: a cast moves the pointer.
struct Mixin {
    virtual ~Mixin() = default;
    int mixinValue = 7;
};
struct Mixed : Mixin, Component {
    const char* TypeName() const override { return "Mixed"; }
};

struct Shape : Component {};
template <int N>
struct ShapeN : Shape {
    const char* TypeName() const override { return "ShapeN"; }
};
template <int N>
struct OtherN : Component {
    const char* TypeName() const override { return "OtherN"; }
};

TEST(HandlesTest, CopiesMovesAndResetsShareOneCellThatEmptiesWhenTheTargetGoes) {
    World world;
    GameObject* o = world.CreateObject("Target");
    Ref<GameObject> a(o);
    Ref<GameObject> b = a;             // copy
    Ref<GameObject> c = std::move(b);  // move leaves b empty
    Ref<GameObject> d;
    d = c;  // copy-assign
    d = d;  // self-assign keeps it
    Ref<GameObject> e;
    e = std::move(d);  // move-assign leaves d empty
    EXPECT_FALSE(b);
    EXPECT_FALSE(d);
    EXPECT_EQ(a.get(), o);
    EXPECT_EQ(c.get(), o);
    EXPECT_EQ(e.get(), o);
    c.reset();
    EXPECT_FALSE(c);

    std::vector<Ref<GameObject>> many(50, a);  // the cell outlives the object while any of these is held
    world.Destroy(o);
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(e);
    for (const auto& r : many) EXPECT_EQ(r.get(), nullptr);
    EXPECT_TRUE(a == e);  // two gone targets are equal

    // Handles to a component read empty once it is removed at the frame's end.
    GameObject* holder = world.CreateObject("Holder");
    Ref<Plain> p(holder->AddComponent<Plain>());
    Ref<Component> asBase = p;
    holder->RemoveComponent(p.get());
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(p);
    EXPECT_FALSE(asBase);
}

TEST(HandlesTest, GetComponentGivesTheRightPartWhateverItMetBefore) {
    World world;
    // Objects of many component types in changing orders, more types than a cast remembers at once.
    std::vector<GameObject*> objects;
    for (int k = 0; k < 6; ++k) {
        GameObject* o = world.CreateObject("O" + std::to_string(k));
        if (k % 2) o->AddComponent<Plain>();
        switch (k % 3) {
            case 0:
                o->AddComponent<ShapeN<0>>();
                break;
            case 1:
                o->AddComponent<ShapeN<1>>();
                break;
            default:
                o->AddComponent<ShapeN<2>>();
                break;
        }
        o->AddComponent<OtherN<0>>();
        o->AddComponent<OtherN<1>>();
        o->AddComponent<OtherN<2>>();
        o->AddComponent<OtherN<3>>();
        o->AddComponent<OtherN<4>>();
        o->AddComponent<OtherN<5>>();
        o->AddComponent<OtherN<6>>();
        o->AddComponent<OtherN<7>>();
        if (k >= 3) o->AddComponent<Mixed>();
        objects.push_back(o);
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < objects.size(); ++k) {
            GameObject* o = objects[k];
            Shape* shape = o->GetComponent<Shape>();
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape, dynamic_cast<Shape*>(o->components()[k % 2 ? 1 : 0].get()));
            EXPECT_EQ(o->GetComponent<Plain>() != nullptr, k % 2 == 1);
            EXPECT_EQ(o->GetComponents<Shape>().size(), 1u);
            EXPECT_EQ(o->GetComponent<ShapeN<1>>() != nullptr, k % 3 == 1);
            Mixin* mixin = o->GetComponent<Mixin>();
            EXPECT_EQ(mixin != nullptr, k >= 3);
            if (mixin) {
                EXPECT_EQ(mixin, static_cast<Mixin*>(o->GetComponent<Mixed>()));
                EXPECT_EQ(mixin->mixinValue, 7);
            }
            EXPECT_EQ(o->GetComponents<Component>().size(), o->components().size());
        }
    }
    // Asked again and again of a few types, the remembered answer (a moved pointer here) is the right one.
    GameObject* mixed = world.CreateObject("Mixed");
    mixed->AddComponent<Plain>();
    Mixed* part = mixed->AddComponent<Mixed>();
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(mixed->GetComponent<Mixin>(), static_cast<Mixin*>(part));
        EXPECT_EQ(mixed->GetComponent<Plain>(), mixed->components()[0].get());
        EXPECT_EQ(mixed->GetComponent<Shape>(), nullptr);
    }
}

TEST(HandlesTest, PoolBlocksAreAlignedDistinctAndReused) {
    // Every size class and a few past the largest, all alive at once: no two blocks overlap.
    std::vector<std::pair<std::uintptr_t, size_t>> blocks;
    std::vector<std::pair<void*, size_t>> held;
    for (size_t bytes : {1, 8, 16, 17, 24, 100, 240, 511, 512, 513, 2000})
        for (int n = 0; n < 40; ++n) {
            void* p = PoolAllocate(bytes);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << bytes;
            std::memset(p, 0xAB, bytes);
            held.emplace_back(p, bytes);
            blocks.emplace_back(reinterpret_cast<std::uintptr_t>(p), bytes);
        }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i) EXPECT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first);
    for (auto& [p, bytes] : held) PoolFree(p, bytes);
    // A freed block of a size serves the next request of that size.
    void* first = PoolAllocate(48);
    PoolFree(first, 48);
    void* again = PoolAllocate(40);  // the same 48-byte class
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(first, again);
#endif
    PoolFree(again, 40);
}

}  // namespace
