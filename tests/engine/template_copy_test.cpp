// Parts copied from a template's own instance: each instance carries the template's values as its own.
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"

using namespace engine;

namespace {

const ObjectTemplate& Crate() {
    static const ObjectTemplate* crate = [] {
        RegisterEngineComponents();
        LoadError error;
        const ObjectTemplate* t = Resources::AddTemplate("CopyTestCrate", "crate.json", R"({
          "name": "Crate", "tag": "Block",
          "components": [
            {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "linearDrag": 2},
            {"type": "BoxCollider2D", "size": [0.5, 2], "friction": 0.9},
            {"type": "ShapeRenderer", "shape": "Polygon", "points": [[0, 0], [1, 0], [0, 1]], "color": "#FF0000",
             "sortingOrder": 3}
          ]})",
                                                         &error);
        EXPECT_TRUE(t) << error.ToString();
        return t;
    }();
    return *crate;
}

TEST(TemplateCopyTest, CopiedPartsCarryTheTemplatesValuesAndAreEachInstancesOwn) {
    const ObjectTemplate& crate = Crate();
    for (const auto& part : crate.root.components) EXPECT_TRUE(part.prototype) << part.type->name;

    World world;
    GameObject* a = InstantiateAt(crate, nullptr, {1, 2, 0});
    GameObject* b = InstantiateAt(crate, nullptr, {5, 2, 0});
    ASSERT_TRUE(a && b);
    for (GameObject* o : {a, b}) {
        auto* body = o->GetComponent<Rigidbody2D>();
        auto* box = o->GetComponent<BoxCollider2D>();
        auto* shape = o->GetComponent<ShapeRenderer>();
        ASSERT_TRUE(body && box && shape);
        EXPECT_EQ(&body->gameObject(), o);
        EXPECT_EQ(body->gravityScale, 0);
        EXPECT_EQ(body->linearDrag, 2);
        EXPECT_EQ(box->size, (Vec2{0.5f, 2}));
        EXPECT_FLOAT_EQ(box->friction, 0.9f);
        EXPECT_EQ(shape->points.size(), 3u);
        EXPECT_EQ(shape->sortingOrder, 3);
        EXPECT_FLOAT_EQ(shape->color.r, 1);
        // Live parts with physics of their own: the collider sits on this object's body, at its place.
        EXPECT_EQ(box->attachedRigidbody(), body);
        EXPECT_FLOAT_EQ(body->position().x, o == a ? 1 : 5);
        EXPECT_TRUE(shape->isActiveAndEnabled());
    }
    // Changing one instance leaves the other and the template alone.
    a->GetComponent<ShapeRenderer>()->points.push_back({2, 2});
    a->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
    EXPECT_EQ(b->GetComponent<ShapeRenderer>()->points.size(), 3u);
    EXPECT_EQ(b->GetComponent<Rigidbody2D>()->bodyType, BodyType::Dynamic);
    GameObject* c = InstantiateAt(crate, nullptr, {9, 2, 0});
    EXPECT_EQ(c->GetComponent<ShapeRenderer>()->points.size(), 3u);
    EXPECT_EQ(c->GetComponent<Rigidbody2D>()->bodyType, BodyType::Dynamic);
    // A handle to one instance's part never names another's.
    Ref<ShapeRenderer> first(a->GetComponent<ShapeRenderer>());
    world.Destroy(a);
    world.EndFrame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(b->GetComponent<ShapeRenderer>()->isActiveAndEnabled());
}

TEST(TemplateCopyTest, AFieldReadOnceStillGivesItsNumber) {
    // Game parts (the shift bullet) read some template numbers back; the written value is no longer kept.
    const ObjectTemplate& crate = Crate();
    const struct {
        std::string field;
        bool number;
        float value;
    } cases[] = {{"gravityScale", true, 0}, {"linearDrag", true, 2}, {"friction", true, 0.9f},
                 {"sortingOrder", true, 3}, {"bodyType", false, 0},  {"size", false, 0}};
    for (const auto& c : cases) {
        const TemplateNode::Field* found = nullptr;
        for (const auto& part : crate.root.components)
            for (const auto& field : part.fields)
                if (field.name == c.field) found = &field;
        ASSERT_TRUE(found) << c.field;
        float out = -7;
        EXPECT_EQ(found->ReadNumber(out), c.number) << c.field;
        EXPECT_FLOAT_EQ(out, c.number ? c.value : -7) << c.field;
    }
}

TEST(TemplateCopyTest, AnInstanceWithOverridesTakesThemOverTheCopiedValues) {
    Crate();
    swapshot::RegisterGameComponents();
    Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
    LoadError error;
    const ObjectTemplate* slippery = Resources::AddTemplate("CopyTestSlipperyWall", "slippery.json", R"({
      "template": "Wall", "components": [{"type": "BoxCollider2D", "friction": 0.05}]})",
                                                            &error);
    ASSERT_TRUE(slippery) << error.ToString();
    World world;
    GameObject* o = InstantiateAt(*slippery, nullptr, {0, 0, 0});
    GameObject* plain = InstantiateAt(*Resources::Template("Wall"), nullptr, {3, 0, 0});
    ASSERT_TRUE(o && plain);
    ASSERT_EQ(o->GetComponents<BoxCollider2D>().size(), 1u);
    EXPECT_FLOAT_EQ(o->GetComponent<BoxCollider2D>()->friction, 0.05f);
    EXPECT_EQ(o->GetComponent<BoxCollider2D>()->size, (Vec2{1, 1}));
    EXPECT_FLOAT_EQ(plain->GetComponent<BoxCollider2D>()->friction, 0.3f);
}

}  // namespace
