// Parts copied from a template's own instance: each instance carries the template's values as its own.
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/shift_bullet.h"

using namespace engine;

namespace {

// Hands out one shared template, built on the first call. The tests that need just the engine's
// component types registered call it for that effect.
const ObjectTemplate& Crate() {
    // A static initialiser runs once, so the template name is added a single time however many
    // tests call this. The component types must be registered before the JSON that names them is
    // loaded.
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
    // Each part needs a ready-made instance to copy from; without one, the checks below would not
    // be testing the copying.
    for (const auto& part : crate.root.components) EXPECT_TRUE(part.prototype) << part.type->name;

    // InstantiateAt is given no world, so one is constructed before the first instance is made.
    World world;
    GameObject* a = InstantiateAt(crate, nullptr, {1, 2, 0});
    GameObject* b = InstantiateAt(crate, nullptr, {5, 2, 0});
    ASSERT_TRUE(a && b);
    for (GameObject* o : {a, b}) {
        auto* body = o->GetComponent<Rigidbody2D>();
        auto* box = o->GetComponent<BoxCollider2D>();
        auto* shape = o->GetComponent<ShapeRenderer>();
        ASSERT_TRUE(body && box && shape);
        // The copied part must point back to its new owner, not to the object it was copied from.
        EXPECT_EQ(&body->gameObject(), o);
        EXPECT_EQ(body->gravityScale, 0);
        EXPECT_EQ(body->linearDrag, 2);
        // 0.5 and 2 are exact in binary, so plain equality works; 0.9 is not, so the friction is
        // compared with a tolerance.
        EXPECT_EQ(box->size, (Vec2{0.5f, 2}));
        EXPECT_FLOAT_EQ(box->friction, 0.9f);
        EXPECT_EQ(shape->points.size(), 3u);
        EXPECT_EQ(shape->sortingOrder, 3);
        EXPECT_FLOAT_EQ(shape->color.r, 1);
        // Live parts with physics of their own: the collider sits on this object's body, at its place.
        EXPECT_EQ(box->attachedRigidbody(), body);
        // The template has no place of its own; each body must stand where its instance was put, x
        // 1 for the first and 5 for the second.
        EXPECT_FLOAT_EQ(body->position().x, o == a ? 1 : 5);
        EXPECT_TRUE(shape->isActiveAndEnabled());
    }
    // Changing one instance leaves the other and the template alone.
    a->GetComponent<ShapeRenderer>()->points.push_back({2, 2});
    // Goes through the setter, as the live physics body has to change along with the field.
    a->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
    EXPECT_EQ(b->GetComponent<ShapeRenderer>()->points.size(), 3u);
    EXPECT_EQ(b->GetComponent<Rigidbody2D>()->bodyType, BodyType::Dynamic);
    // Made after the changes to the first instance, so a prototype that shared data with it would
    // show four points or a static body here.
    GameObject* c = InstantiateAt(crate, nullptr, {9, 2, 0});
    EXPECT_EQ(c->GetComponent<ShapeRenderer>()->points.size(), 3u);
    EXPECT_EQ(c->GetComponent<Rigidbody2D>()->bodyType, BodyType::Dynamic);
    // A handle to one instance's part never names another's.
    Ref<ShapeRenderer> first(a->GetComponent<ShapeRenderer>());
    // The handle is checked after EndFrame, when the destruction is complete. It must then read as
    // empty, and the other instance's part must still be live.
    world.Destroy(a);
    world.EndFrame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(b->GetComponent<ShapeRenderer>()->isActiveAndEnabled());
}

TEST(TemplateCopyTest, TheValuesAPartReadsBackComeFromItsPrototypeOrItsFields) {
    // The shot's shape (its radius, and its reach: life span times speed) as the bullet template writes it,
    // read from the parts' prototypes.
    Crate();
    // The game's own component types must be known before the asset templates that use them are
    // loaded.
    swapshot::RegisterGameComponents();
    // The macro must be a string literal, since it is joined to "/assets" when compiled.
    Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
    World world;
    GameObject* player = InstantiateAt(*Resources::Template("Player"), nullptr, {0, 0, 0});
    ASSERT_TRUE(player);
    const swapshot::ShiftBullet::Shape shape = swapshot::ShiftBullet::ShapeOf(player);
    EXPECT_FLOAT_EQ(shape.radius, 0.14f);
    // 2.5 seconds of life at speed 16 gives a reach of 40. Tuning the bullet template means
    // changing these numbers too.
    EXPECT_FLOAT_EQ(shape.reach, 2.5f * 16);
    // An instance of another template keeps its fields, numbers readable.
    LoadError error;
    const ObjectTemplate* wall = Resources::AddTemplate("CopyTestReadBackWall", "readback.json", R"({
      "template": "Wall", "components": [{"type": "BoxCollider2D", "friction": 0.25, "size": [2, 1]}]})",
                                                        &error);
    ASSERT_TRUE(wall) << error.ToString();
    // The list holds the one component written here, so its fields are the overrides and not the
    // values inherited from "Wall".
    ASSERT_EQ(wall->root.components.size(), 1u);
    for (const auto& field : wall->root.components[0].fields) {
        // -7 marks an untouched result: ReadNumber must return false for the array "size" and
        // leave the output as it was, while "friction" gives 0.25.
        float out = -7;
        EXPECT_EQ(field.ReadNumber(out), field.name == "friction") << field.name;
        EXPECT_FLOAT_EQ(out, field.name == "friction" ? 0.25f : -7) << field.name;
    }
}

// Both objects come from "Wall", one through a template that changes a single field, so the two
// show what is overridden and what is inherited.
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
    // The override has to merge into the inherited collider; a second one would leave the old
    // friction in effect beside the new.
    ASSERT_EQ(o->GetComponents<BoxCollider2D>().size(), 1u);
    EXPECT_FLOAT_EQ(o->GetComponent<BoxCollider2D>()->friction, 0.05f);
    // The size was not mentioned in the override, so it keeps the value from "Wall".
    EXPECT_EQ(o->GetComponent<BoxCollider2D>()->size, (Vec2{1, 1}));
    // The plain wall still has its own 0.3, so applying 0.05 did not write into the template both
    // are made from.
    EXPECT_FLOAT_EQ(plain->GetComponent<BoxCollider2D>()->friction, 0.3f);
}

}  // namespace
