// The stage object model: the finders, a kind written by Init, the two death operations and Initialize.
#include "objects/stage_object.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "objects/character.h"
#include "objects/so_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// A character whose HP a test can set, counting its own deaths.
class Dummy : public Character {
public:
    // Stays 0 when an object is removed by another route than CharacterDie, which is how the tests
    // tell the two deaths apart.
    int characterDeaths = 0;
    // Writes HP directly, so setting 0 or less runs no death by itself; only a later TakeDamage
    // does.
    void SetHP(int hp) { HP = hp; }
    void CharacterDie() override {
        ++characterDeaths;
        // The base call keeps the real death running, so the cases below can check the count and
        // the object's destruction together.
        Character::CharacterDie();
    }
};

class StageObjectTest : public StageWorldTest {
protected:
    // Sets sotype by hand, so the finders can match the object at once, with no frame run in
    // between.
    engine::GameObject* Add(const std::string& name, SOType type, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<StageObject>()->sotype = type;
        return o;
    }
    // Keeps the order of the input, so comparing the names checks the search order as well as
    // which objects were found.
    static std::vector<std::string> Names(const std::vector<engine::GameObject*>& objects) {
        std::vector<std::string> names;
        for (auto* o : objects) names.push_back(o->name);
        return names;
    }
};

TEST_F(StageObjectTest, FindStageObjectsListsTheParentFirstThenActiveDescendantsDepthFirst) {
    engine::GameObject* parent = Add("parent", SOType::Wall);
    engine::GameObject* a = Add("a", SOType::Wall, parent);
    Add("a1", SOType::Wall, a);
    Add("rock", SOType::Rock, a);
    engine::GameObject* off = Add("off", SOType::Wall, parent);
    Add("underOff", SOType::Wall, off);
    // Only "off" is switched off, yet "underOff" must be missing from the result too: an inactive
    // object hides its whole subtree.
    off->SetActive(false);
    // Has no StageObject of its own, but the search must still pass through it to reach "b".
    engine::GameObject* plain = world.CreateObject("plain", parent);
    Add("b", SOType::Wall, plain);

    EXPECT_EQ(Names(SOManager::FindStageObjects(parent, SOType::Wall)),
              (std::vector<std::string>{"parent", "a", "a1", "b"}));
    // The starting object is listed only when its own kind matches: "a" is a Wall, so a search for
    // Rock leaves it out.
    EXPECT_EQ(Names(SOManager::FindStageObjects(a, SOType::Rock)), (std::vector<std::string>{"rock"}));
    EXPECT_TRUE(SOManager::FindStageObjects(parent, SOType::Player).empty());
}

TEST_F(StageObjectTest, FindStageObjectSkipsTheExceptedObject) {
    engine::GameObject* parent = world.CreateObject("parent");
    engine::GameObject* only = Add("only", SOType::DimentionCrack, parent);
    EXPECT_EQ(SOManager::FindStageObject(parent, SOType::DimentionCrack, nullptr), only);
    EXPECT_EQ(SOManager::FindStageObject(parent, SOType::DimentionCrack, only), nullptr);
    engine::GameObject* second = Add("second", SOType::DimentionCrack, parent);
    // An excepted object is stepped over and does not end the search, so the sibling after it is
    // still found.
    EXPECT_EQ(SOManager::FindStageObject(parent, SOType::DimentionCrack, only), second);
    EXPECT_EQ(SOManager::FindStageObject(parent, SOType::DimentionCrack, second), only);
}

TEST_F(StageObjectTest, AWallIsFoundAsItsTemplateKindUntilItsInitRuns) {
    const engine::ObjectTemplate* wall = engine::Resources::Template("Wall");
    ASSERT_NE(wall, nullptr);
    engine::GameObject* parent = world.CreateObject("Blocks");
    engine::GameObject* instance = engine::Instantiate(*wall, parent);
    // Read before any frame has run, while the component still holds the value that came with the
    // template.
    const SOType templateKind = instance->GetComponent<StageObject>()->sotype;
    ASSERT_NE(templateKind, SOType::Wall) << "the shipped template no longer shows the difference";
    EXPECT_EQ(SOManager::FindStageObject(parent, templateKind, nullptr), instance);
    EXPECT_EQ(SOManager::FindStageObject(parent, SOType::Wall, nullptr), nullptr);
    // One frame lets Init run and overwrite the kind, after which the same object answers to Wall
    // and no longer to the template's kind.
    world.Frame(1.0f / 60);
    EXPECT_EQ(SOManager::FindStageObject(parent, SOType::Wall, nullptr), instance);
    // Checks the number itself, so renumbering the kinds fails here even if the names stay the
    // same.
    EXPECT_EQ(static_cast<int>(instance->GetComponent<StageObject>()->GetSOType()), 25);
    EXPECT_EQ(SOManager::FindStageObject(parent, templateKind, nullptr), nullptr);
}

TEST_F(StageObjectTest, DamageBelowHPChangesNothingAndLethalDamageRunsTheCharacterDeath) {
    struct Case {
        int hp, damage, hpAfter, deaths;
    };
    // A character already at 0 dies again on any hit.
    const std::vector<Case> cases = {{1, 0, 1, 0}, {1, 10000, -9999, 1}, {3, 2, 1, 0}, {2, 2, 0, 1}, {0, 0, 0, 1}};
    // Each case gets a fresh object, so its death count starts at 0. HP is not clamped: 1 hit by
    // 10000 leaves -9999, and exactly 0 already counts as dead.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hp) + " hit by " + std::to_string(c.damage));
        engine::GameObject* o = world.CreateObject("dummy");
        auto* dummy = o->AddComponent<Dummy>();
        dummy->SetHP(c.hp);
        dummy->TakeDamage(c.damage);
        EXPECT_EQ(dummy->GetHP(), c.hpAfter);
        EXPECT_EQ(dummy->isDead(), c.hpAfter <= 0);
        EXPECT_EQ(dummy->characterDeaths, c.deaths);
        EXPECT_EQ(o->IsDestroying(), c.deaths > 0);
    }
}

TEST_F(StageObjectTest, StageObjectDieIsPlainRemovalNotTheCharacterDeath) {
    engine::GameObject* o = world.CreateObject("dummy");
    auto* dummy = o->AddComponent<Dummy>();
    dummy->SetHP(5);
    // The call goes through the base type. HP still 5 and a count of 0 show that this removal
    // touches neither the hit points nor CharacterDie.
    StageObject& asStageObject = *dummy;
    asStageObject.Die();
    EXPECT_EQ(dummy->characterDeaths, 0);
    EXPECT_TRUE(o->IsDestroying());
    EXPECT_EQ(dummy->GetHP(), 5);
}

TEST_F(StageObjectTest, InitializeAddsTheTurnThenScalesEveryAxis) {
    engine::GameObject* o = world.CreateObject("o");
    o->SetLocalRotation(10);
    o->SetLocalScale({1, 2, 0.5f});
    // The first number is added to the rotation (10 + 90 = 100), the second multiplies the scale
    // (1, 2, 0.5 by 3 gives 3, 6, 1.5). Uneven starting values make adding or multiplying
    // distinguishable from plain overwriting.
    const int data[] = {90, 3};
    SOManager::Initialize(o, data);
    EXPECT_FLOAT_EQ(o->localRotation(), 100);
    EXPECT_FLOAT_EQ(o->localScale().x, 3);
    EXPECT_FLOAT_EQ(o->localScale().y, 6);
    EXPECT_FLOAT_EQ(o->localScale().z, 1.5f);
    // The position does not move with the turn.
    EXPECT_FLOAT_EQ(o->position().x, 0);
}

}  // namespace
}  // namespace swapshot::test
