// The frame's lifecycle order, deferred destruction, weak handles, sequences and scene loads.
#include "engine/world.h"

#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/box2d_access.h"
#include "engine/physics.h"

using namespace engine;

namespace {

// Shared log that each Recorder appends to as "id:event", so one list shows the order of calls
// across objects. It outlives a single test: the WorldTest fixture empties it in SetUp, while the
// plain TEST cases below that read it have to clear it themselves.
std::vector<std::string> gCalls;

// A component that writes the callbacks it overrides to gCalls and changes nothing itself. Tests
// give it behaviour through onUpdate, which may be left empty.
struct Recorder : Component {
    explicit Recorder(std::string name) : id(std::move(name)) {}
    std::string id;
    std::function<void(Recorder&)> onUpdate;
    const char* TypeName() const override { return "Recorder"; }
    void Log(const std::string& what) { gCalls.push_back(id + ":" + what); }
    void Awake() override { Log("Awake"); }
    void Start() override { Log("Start"); }
    void OnEnable() override { Log("OnEnable"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Update(float) override {
        // Logged before the hook runs, so the entry stands even when the hook changes the world in
        // the middle of the update pass.
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate(float) override { Log("LateUpdate"); }
    void FixedUpdate(float) override { Log("FixedUpdate"); }
    // The entry starts with the id of the component that was told and ends with the name of the
    // object it met: "wall:CollisionEnter:ball" is the wall hearing about the ball.
    void OnCollisionEnter(const Collision& c) override { Log("CollisionEnter:" + c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { Log("CollisionExit:" + c.gameObject->name); }
    void OnTriggerEnter(Collider2D& other) override { Log("TriggerEnter:" + other.gameObject().name); }
    void OnTriggerExit(Collider2D& other) override { Log("TriggerExit:" + other.gameObject().name); }
    void OnActiveSceneChanged() override { Log("SceneChanged"); }
};

// On an active object the new component's Awake and OnEnable are already in gCalls when this
// returns; tests that care about later calls clear the log afterwards.
Recorder* AddRecorder(GameObject* o, const std::string& id) { return o->AddComponent<Recorder>(id); }

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    World world;
    const float dt = 1.0f / 60.0f;
};

// The calls fall in two groups: adding the component gives Awake and OnEnable at once, and the
// first Frame gives Start and then the steps. FixedUpdate comes after LateUpdate in a frame here,
// so code in Update runs ahead of that frame's physics step.
TEST_F(WorldTest, FirstFrameRunsStartThenStepsInOrder) {
    auto* a = world.CreateObject("a");
    AddRecorder(a, "a");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    gCalls.clear();
    world.Frame(dt);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate", "a:FixedUpdate"}));
}

TEST_F(WorldTest, ObjectCreatedMidFrameStartsNextFrameInHierarchyOrder) {
    auto* root = world.CreateObject("root");
    auto* spawner = AddRecorder(root, "root");
    bool spawned = false;
    spawner->onUpdate = [&](Recorder&) {
        // root updates in both frames; without this guard the second frame would create another
        // child and log more of its calls.
        if (spawned) return;
        spawned = true;
        auto* child = world.CreateObject("child", root);
        AddRecorder(child, "child");
    };
    world.Frame(dt);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "child:Start"), 0);
    // Awake belongs to the creation and happens within the spawning frame, while Start waits for
    // the next one.
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "child:Awake"), gCalls.end());
    gCalls.clear();
    world.Frame(dt);
    // Fixed indexes check the order itself: the pending Start comes before any Update, and then
    // the parent updates ahead of its child.
    EXPECT_EQ(gCalls[0], "child:Start");
    EXPECT_EQ(gCalls[1], "root:Update");
    EXPECT_EQ(gCalls[2], "child:Update");
}

// Destroy marks the object and EndFrame removes it. In between, handles still resolve and Find
// still returns it, so code running later in the same frame can go on using the pointer.
TEST_F(WorldTest, DestructionWaitsForFrameEndAndEmptiesHandles) {
    auto* a = world.CreateObject("a");
    AddRecorder(a, "a");
    auto* b = world.CreateObject("b");
    Ref<GameObject> ref(b);
    Ref<Component> cref(AddRecorder(b, "b"));
    world.Frame(dt);
    gCalls.clear();
    world.Destroy(b);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref->IsDestroying());
    EXPECT_EQ(world.Find("b"), b);
    // Called without a Frame, so no update or start entries mix with the two teardown calls
    // expected below.
    world.EndFrame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(world.Find("b"), nullptr);
    // Disable comes before destroy, and "a" adds nothing because it was not destroyed.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b:OnDisable", "b:OnDestroy"}));
}

TEST_F(WorldTest, DeactivationCallsDisableStopsStepsAndAwakeWaitsForActivation) {
    auto* parent = world.CreateObject("parent");
    auto* child = world.CreateObject("child", parent);
    AddRecorder(child, "child");
    world.Frame(dt);
    gCalls.clear();
    // The parent is switched off, not the child: the child's component must hear OnDisable through
    // the hierarchy.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"child:OnDisable"}));
    world.Frame(dt);
    // Still the single OnDisable entry: the whole frame passed without a step for the inactive
    // child.
    EXPECT_EQ(gCalls.size(), 1u);

    // An object made inactive before its components arrive is awoken only when activated.
    gCalls.clear();
    // Deferred creation leaves room to set the object up before FinishCreation runs its hooks.
    // Being inactive by then, the object gets neither Awake nor OnEnable until SetActive(true),
    // which delivers both at once.
    auto* sleeper = world.CreateObjectDeferred("sleeper", nullptr);
    sleeper->SetActive(false);
    AddRecorder(sleeper, "s");
    world.FinishCreation(sleeper);
    EXPECT_TRUE(gCalls.empty());
    sleeper->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"s:Awake", "s:OnEnable"}));
}

TEST_F(WorldTest, ACompanionStoppedEarlierInThePassGetsNoStepThatFrame) {
    // An earlier component's Update takes a later one out: by deactivating its object, disabling it or
    // removing it. The later one hears no Update and no LateUpdate in that frame.
    const std::vector<std::pair<std::string, std::function<void(Recorder&)>>> stops = {
        {"deactivate", [](Recorder& later) { later.gameObject().SetActive(false); }},
        {"disable", [](Recorder& later) { later.SetEnabled(false); }},
        {"remove", [](Recorder& later) { later.gameObject().RemoveComponent(&later); }},
    };
    for (const auto& [how, stop] : stops) {
        // A new world for each way of stopping, so that the objects and hooks of one case cannot
        // affect the next.
        World w;
        Recorder* first = AddRecorder(w.CreateObject("first"), "first");
        Recorder* later = AddRecorder(w.CreateObject("later"), "later");
        // Gets the Start calls over with, so the frame under test holds ordinary steps for both
        // recorders.
        w.Frame(dt);
        // The init-capture copies the function out of the structured binding; the pointer `later`
        // is captured by reference. Just one frame follows, so the hook runs once: after the
        // "remove" case, another run would use a component that has been taken off its object.
        first->onUpdate = [&, stop = stop](Recorder&) { stop(*later); };
        gCalls.clear();
        w.Frame(dt);
        // Other entries, such as an OnDisable caused by the stop, are allowed; just the two steps
        // are ruled out.
        for (const std::string& call : gCalls)
            EXPECT_TRUE(call != "later:Update" && call != "later:LateUpdate") << how << ": " << call;
    }
}

TEST_F(WorldTest, TagAndNameFindersSkipInactiveObjects) {
    auto* a = world.CreateObject("x");
    a->tag = "Enemy";
    auto* b = world.CreateObject("x");
    b->tag = "Enemy";
    // The first of the two namesakes is switched off, so a finder that stopped at the first match
    // without checking activity would return it instead of b.
    a->SetActive(false);
    EXPECT_EQ(world.FindWithTag("Enemy"), b);
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy").size(), 1u);
    EXPECT_EQ(world.Find("x"), b);
    EXPECT_EQ(world.FindWithTag("enemy"), nullptr);  // tags are case-sensitive
}

// A component whose coroutine notes each stage it reaches, so the length of `steps` tells how far
// the sequence has run.
struct Sequencer : Component {
    std::vector<std::string> steps;
    const char* TypeName() const override { return "Sequencer"; }
    // Runs up to the first co_await as soon as it is started, then goes on from each wait when the
    // world's frames resume it.
    Sequence Run() {
        steps.push_back("begin");
        co_await Wait(0.5f);
        steps.push_back("after wait");
        co_await NextFrame();
        steps.push_back("next frame");
    }
};

TEST_F(WorldTest, SequencesWaitInScaledTimeAndFreezeAtScaleZero) {
    auto* o = world.CreateObject("o");
    auto* s = o->AddComponent<Sequencer>();
    s->StartSequence(s->Run());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));  // first step at once
    world.time.timeScale = 0;
    // 120 frames of 1/60 s are two seconds of real time, four times the wait; at scale zero none
    // of it counts.
    for (int i = 0; i < 120; ++i) world.Frame(dt);
    EXPECT_EQ(s->steps.size(), 1u);
    world.time.timeScale = 1;
    // 29 frames make about 0.483 s, just short of the 0.5 s wait, so the sequence must still be at
    // its first stage.
    for (int i = 0; i < 29; ++i) world.Frame(dt);
    EXPECT_EQ(s->steps.size(), 1u);
    world.Frame(dt);  // 30 frames of 1/60 s: half a second
    EXPECT_EQ(s->steps.back(), "after wait");
    world.Frame(dt);
    EXPECT_EQ(s->steps.back(), "next frame");
    // Nothing follows the last push_back, so the resumption that adds "next frame" also finishes
    // the coroutine, and it no longer counts as running.
    EXPECT_FALSE(s->HasRunningSequences());
}

// Deactivation ends the sequence for good instead of pausing it. The object is active again for 60
// frames, one second and twice the wait, yet the stage after the wait is never reached.
TEST_F(WorldTest, DeactivatingEndsSequences) {
    auto* o = world.CreateObject("o");
    auto* s = o->AddComponent<Sequencer>();
    s->StartSequence(s->Run());
    o->SetActive(false);
    o->SetActive(true);
    for (int i = 0; i < 60; ++i) world.Frame(dt);
    EXPECT_EQ(s->steps.size(), 1u);
}

// A part with nothing to do after its start (a wall, a rock) is passed over by the frame's passes from then on;
// it is still started when its object first becomes active, and a sequence it starts later still runs.
struct StillPart : Component {
    // Counts Start calls, to show that one comes on first activation and none after later switches
    // off and on.
    int starts = 0;
    std::vector<std::string> steps;
    const char* TypeName() const override { return "StillPart"; }
    // Lets the frame's passes leave the part out once it has started. Its sequences must not
    // depend on those passes, which Blink checks.
    bool HasStepsAfterStart() const override { return false; }
    void Start() override { ++starts; }
    Sequence Blink() {
        steps.push_back("on");
        co_await NextFrame();
        steps.push_back("off");
    }
};

TEST_F(WorldTest, APartWithNoStepsAfterItsStartStillRunsItsSequences) {
    auto* early = world.CreateObject("early")->AddComponent<StillPart>();
    GameObject* later = world.CreateObject("later");
    // Switched off before the part is added, so the three frames below start `early` but not
    // `late`.
    later->SetActive(false);
    auto* late = later->AddComponent<StillPart>();
    for (int i = 0; i < 3; ++i) world.Frame(dt);
    EXPECT_EQ(early->starts, 1);
    EXPECT_EQ(late->starts, 0);
    later->SetActive(true);
    world.Frame(dt);
    EXPECT_EQ(late->starts, 1);
    for (StillPart* part : {early, late}) {
        // Off and on again after the start: this must not call Start a second time, which the sum
        // of 2 at the end checks, nor stop the part from running a new sequence.
        part->gameObject().SetActive(false);
        part->gameObject().SetActive(true);
        part->StartSequence(part->Blink());
    }
    // "on" was added when the sequence started; this one frame has to resume both parts and add
    // "off".
    world.Frame(dt);
    for (StillPart* part : {early, late}) EXPECT_EQ(part->steps, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(early->starts + late->starts, 2);
}

TEST_F(WorldTest, TimeScaleAppliesOnceAndUnscaledTimeIsClamped) {
    world.time.timeScale = 0.5f;
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(world.time.deltaTime, 0.01f);
    EXPECT_FLOAT_EQ(world.time.unscaledDeltaTime, 0.02f);
    world.Frame(0.5f);
    EXPECT_FLOAT_EQ(world.time.unscaledDeltaTime, 0.1f);
    EXPECT_EQ(world.fixedStepsLastFrame(), 4);  // catch-up is capped
    world.time.timeScale = 0;
    const double clock = world.time.time;
    world.Frame(dt);
    // An exact comparison, as a frame at scale zero must add nothing at all to the clock.
    EXPECT_DOUBLE_EQ(world.time.time, clock);
}

TEST_F(WorldTest, SceneLoadHappensAtFrameEndAndKeepsMarkedObjects) {
    // Stands in for real scene building: a root object named after the scene lets Find tell which
    // scene is present. Returning true reports the scene as built.
    world.SetSceneBuilder([](World& w, const std::string& name) {
        w.CreateObject(name + "-root");
        return true;
    });
    world.LoadSceneNow("First");
    auto* kept = world.CreateObject("kept");
    kept->DontDestroyOnLoad();
    AddRecorder(kept, "kept");
    world.Frame(dt);
    gCalls.clear();
    world.LoadScene("Second");
    // The request must survive an update pass with the old scene still in place, so components can
    // finish their frame before EndFrame swaps the scenes.
    world.Update(dt);
    EXPECT_NE(world.Find("First-root"), nullptr);
    world.EndFrame();
    EXPECT_EQ(world.Find("First-root"), nullptr);
    EXPECT_NE(world.Find("Second-root"), nullptr);
    EXPECT_NE(world.Find("kept"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Second");
    EXPECT_EQ(world.scenesLoaded(), (std::vector<std::string>{"First", "Second"}));
    // The kept object is told of the change; its recorder is the same one that was added under the
    // first scene.
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "kept:SceneChanged"), gCalls.end());
}

// ---- physics ----

GameObject* MakeBox(World& w, const std::string& name, Vec2 at, BodyType type, bool trigger = false) {
    auto* o = w.CreateObject(name);
    // Placed before the components are added, so the body and shape are made where the box
    // belongs.
    o->SetPosition(Vec3(at));
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->bodyType = type;
    // Without gravity, dynamic boxes stay where they are put and move just by the velocities a
    // test gives them.
    rb->gravityScale = 0;
    auto* box = o->AddComponent<BoxCollider2D>();
    box->isTrigger = trigger;
    // The components are already live when their fields are written, so Rebuild and, below,
    // SetBodyType are what carry the new values into Box2D.
    box->Rebuild();
    rb->SetBodyType(type);
    return o;
}

TEST_F(WorldTest, ContactsArriveAfterTheStepWithPointsAndNormal) {
    auto* wall = world.CreateObject("wall");
    wall->SetPosition({0, 0, 0});
    auto* box = wall->AddComponent<BoxCollider2D>();
    box->size = {1, 4};
    box->Rebuild();
    AddRecorder(wall, "wall");
    auto* ball = MakeBox(world, "ball", {-3, 0}, BodyType::Dynamic);
    AddRecorder(ball, "ball");
    // The wall's near face is at x = -0.5 and the ball's leading face at -2.5. Two units at 10 per
    // second take 0.2 s, about 12 frames, well inside the 30 allowed below.
    ball->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
    world.Frame(dt);
    gCalls.clear();
    std::vector<Vec2> points;
    Vec2 normal;
    struct Probe : Component {
        // A local struct cannot use the test's local variables directly, so the probe writes
        // through pointers. They must be set before the next frame.
        std::vector<Vec2>* points;
        Vec2* normal;
        const char* TypeName() const override { return "Probe"; }
        void OnCollisionEnter(const Collision& c) override {
            *points = c.contacts;
            *normal = c.normal;
        }
    };
    auto* probe = wall->AddComponent<Probe>();
    probe->points = &points;
    probe->normal = &normal;
    for (int i = 0; i < 30 && points.empty(); ++i) world.Frame(dt);
    ASSERT_EQ(points.size(), 2u);  // a box face against a box face: two points
    // The ball came from the left, so the normal seen by the wall points from the ball toward the wall: +x.
    EXPECT_NEAR(normal.x, 1, 1e-3);
    const auto fixedAt = std::find(gCalls.begin(), gCalls.end(), "wall:FixedUpdate");
    const auto enterAt = std::find(gCalls.begin(), gCalls.end(), "wall:CollisionEnter:ball");
    ASSERT_NE(enterAt, gCalls.end());
    EXPECT_LT(fixedAt, enterAt);
    // Both sides hear of the contact, although the wall has a collider and no rigidbody of its
    // own.
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "ball:CollisionEnter:wall"), gCalls.end());
}

TEST_F(WorldTest, SensorsReportEnterAndExitToBothSides) {
    auto* zone = MakeBox(world, "zone", {0, 0}, BodyType::Static, true);
    AddRecorder(zone, "zone");
    auto* mover = MakeBox(world, "mover", {-3, 0}, BodyType::Dynamic);
    AddRecorder(mover, "mover");
    // The unit boxes touch while the mover's centre is between x = -1 and 1. At 6 per second it
    // enters after about 20 frames and leaves after about 40, so 120 frames cover both.
    mover->GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
    for (int i = 0; i < 120; ++i) world.Frame(dt);
    auto has = [&](const std::string& s) { return std::find(gCalls.begin(), gCalls.end(), s) != gCalls.end(); };
    EXPECT_TRUE(has("zone:TriggerEnter:mover"));
    EXPECT_TRUE(has("mover:TriggerEnter:zone"));
    EXPECT_TRUE(has("zone:TriggerExit:mover"));
    // A trigger passes bodies through and reports trigger events alone, not a collision.
    EXPECT_FALSE(has("zone:CollisionEnter:mover"));
}

TEST_F(WorldTest, RaycastSkipsSensorsAndMaskedLayers) {
    auto* sensor = MakeBox(world, "sensor", {2, 0}, BodyType::Static, true);
    (void)sensor;
    auto* masked = world.CreateObject("masked");
    masked->layer = 3;
    masked->SetPosition({4, 0, 0});
    masked->AddComponent<BoxCollider2D>();
    auto* solid = world.CreateObject("solid");
    solid->SetPosition({6, 0, 0});
    solid->AddComponent<BoxCollider2D>();
    // The mask has all bits set but bit 3, the layer of "masked". The sensor is skipped without
    // help from the mask, so the first hit is the near face of "solid", at 6 - 0.5 = 5.5.
    RaycastHit hit = world.physics().Raycast({0, 0}, {1, 0}, 20, ~(1u << 3));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "solid");
    EXPECT_NEAR(hit.point.x, 5.5f, 1e-3);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3);
    // With the default mask the nearer box is hit, which shows that the mask, not its collider,
    // kept it out above. The sensor is still passed over.
    EXPECT_EQ(world.physics().Raycast({0, 0}, {1, 0}, 20).collider->gameObject().name, "masked");
}

// A segment moved to new points in place (a laser following its pigs) meets a body asleep where it now lies, one
// it keeps touching hears of no fresh contact, and one it leaves hears that it has.
TEST_F(WorldTest, AnEdgeMovedInPlaceKeepsItsContactsAndWakesWhatItReaches) {
    // The unit box covers y from 2.5 to 3.5, so the edge misses it at y = 0, crosses it at 3 and
    // 3.1, and is clear of it at 9.
    auto* resting = MakeBox(world, "resting", {0, 3}, BodyType::Dynamic);
    AddRecorder(resting, "resting");
    for (int i = 0; i < 200; ++i) world.Frame(dt);  // long enough to fall asleep
    auto* laser = world.CreateObject("laser");
    auto* edge = laser->AddComponent<EdgeCollider2D>();
    edge->SetTrigger(true);
    edge->SetPoints({{-1, 0}, {1, 0}});
    world.Frame(dt);
    gCalls.clear();
    // gCalls is not cleared between the moves, so these are running totals: an enter count that
    // stays at 1 means no second enter.
    auto count = [](const char* call) { return std::count(gCalls.begin(), gCalls.end(), call); };
    edge->SetPoints({{-1, 3}, {1, 3}});  // across the sleeping box
    for (int i = 0; i < 3; ++i) world.Frame(dt);
    EXPECT_EQ(count("resting:TriggerEnter:laser"), 1);
    edge->SetPoints({{-1, 3.1f}, {1, 3.1f}});  // still across it
    for (int i = 0; i < 3; ++i) world.Frame(dt);
    EXPECT_EQ(count("resting:TriggerEnter:laser"), 1) << "no fresh contact for what it still touches";
    EXPECT_EQ(count("resting:TriggerExit:laser"), 0);
    edge->SetPoints({{-1, 9}, {1, 9}});
    for (int i = 0; i < 3; ++i) world.Frame(dt);
    EXPECT_EQ(count("resting:TriggerExit:laser"), 1);
}

// Box2D aborts on a ray of no length and on a body placed at NaN, and its arithmetic overflows to NaN far out:
// casts, bodies, velocities and forces from such values are kept from it.
TEST_F(WorldTest, FarAndNonFiniteValuesNeverReachBox2D) {
    MakeBox(world, "wall", {0, 0}, BodyType::Static);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // 12 units from x = 5444044442 round back to the start.
    for (Vec2 origin : {Vec2{5444044442.0f, 0}, Vec2{nan, 0}, Vec2{0, inf}}) {
        // Near 5.4e9 neighbouring floats are 512 apart, so adding 12 leaves x unchanged and the
        // ray would have no length. Such a cast, like one from NaN or infinity, reports no hit.
        EXPECT_FALSE(world.physics().Raycast(origin, {1, 0}, 12));
        EXPECT_FALSE(world.physics().CircleCast(origin, 0.2f, {1, 0}, 12));
    }
    // The length is above zero, but its square, 1e-60, is below the smallest float and becomes 0,
    // so testing the length for zero would not catch it.
    EXPECT_FALSE(world.physics().Raycast({-5, 0}, {1, 0}, 1e-30f)) << "a length that squares to nothing";
    std::vector<GameObject*> boxes;
    // 3.4e38 is finite yet close to the largest float, so a test for finiteness alone lets it
    // through while its square overflows. The last box stands at an ordinary place, so the bad
    // velocity, force and spin below are tried apart from a bad position.
    for (Vec2 at : {Vec2{3.4e38f, 0}, Vec2{-3.4e38f, 3.4e38f}, Vec2{nan, nan}, Vec2{5, 5}})
        boxes.push_back(MakeBox(world, "far", at, BodyType::Dynamic));
    boxes.back()->GetComponent<Rigidbody2D>()->SetVelocity({nan, 1});
    boxes.back()->GetComponent<Rigidbody2D>()->AddForce({inf, 0});
    boxes.back()->GetComponent<Rigidbody2D>()->SetAngularVelocity(nan);
    for (int i = 0; i < 30; ++i) world.Frame(dt);
    for (GameObject* box : boxes) {
        const Vec2 p = box->GetComponent<Rigidbody2D>()->position();
        // Holds for the boxes asked for at NaN too: their bodies must have got some finite
        // position.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
        EXPECT_TRUE(std::isfinite(box->GetComponent<Rigidbody2D>()->velocity().x));
    }
}

TEST_F(WorldTest, CircleCastMeetsWhatARayPassesByAndWhatItAlreadyTouches) {
    MakeBox(world, "sensor", {2, 0}, BodyType::Static, true);
    // A box whose lower face lies 0.1 above the ray: the ray passes it, a circle of 0.2 does not.
    MakeBox(world, "above", {4, 0.6f}, BodyType::Static);
    MakeBox(world, "ahead", {8, 0}, BodyType::Static);
    // The box above covers y from 0.1 to 1.1, so a ray along y = 0 misses it and the sensor is
    // ignored.
    EXPECT_EQ(world.physics().Raycast({0, 0}, {1, 0}, 20).collider->gameObject().name, "ahead");
    RaycastHit hit = world.physics().CircleCast({0, 0}, 0.2f, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "above");
    EXPECT_NEAR(hit.point.y, 0.1f, 0.02f);
    // The circle meets the corner at (3.5, 0.1). With radius 0.2 and a height difference of 0.1,
    // its centre is then sqrt(0.04 - 0.01), about 0.17, short of the corner: a distance near 3.33.
    EXPECT_GT(hit.distance, 3.0f);
    EXPECT_LT(hit.distance, 3.6f);
    // Head on, the circle stops one radius short of the face.
    hit = world.physics().CircleCast({0, -2}, 0.2f, {1, 0}, 20);
    // The circle's top runs at y = -1.8, while the boxes reach down no further than -0.5.
    EXPECT_FALSE(hit) << "nothing on that line";
    hit = world.physics().CircleCast({6, 0}, 0.2f, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "ahead");
    // The distance is that of the centre: from 6 to the face at 7.5, less the radius of 0.2. The
    // hit point lies on the face itself.
    EXPECT_NEAR(hit.distance, 1.3f, 0.02f);
    EXPECT_NEAR(hit.point.x, 7.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3);
    // Overlapping where it starts: met at once, on the box's face nearest the centre.
    hit = world.physics().CircleCast({4, 0.0f}, 0.2f, {-1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "above");
    // The centre is 0.1 below the face and the radius is 0.2, so they overlap before any movement,
    // and the distance must be exactly zero.
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_NEAR(hit.point.y, 0.1f, 0.02f);
    // The mask leaves a layer out.
    world.Find("above")->layer = 3;
    // The layer was changed without a rebuild, so the cast must go by the object's present layer.
    EXPECT_EQ(world.physics().CircleCast({0, 0}, 0.2f, {1, 0}, 20, ~(1u << 3)).collider->gameObject().name, "ahead");
}

TEST_F(WorldTest, BodiesFollowFrozenAxesSpinInDegreesAndStopWhenNotSimulated) {
    auto* o = MakeBox(world, "o", {0, 0}, BodyType::Dynamic);
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->freezePositionY = true;
    // With no drag the spin stays at 90 degrees per second, so 60 frames turn the object by about
    // 90 degrees.
    rb->angularDrag = 0;
    // Called with the type it already has, to apply the frozen axis and drag set just above. The
    // upward velocity of 5 given next must then have no effect.
    rb->SetBodyType(BodyType::Dynamic);
    rb->SetVelocity({1, 5});
    rb->SetAngularVelocity(90);
    for (int i = 0; i < 60; ++i) world.Frame(dt);
    EXPECT_NEAR(o->position().x, 1, 1e-3);
    EXPECT_NEAR(o->position().y, 0, 1e-5);
    EXPECT_NEAR(rb->angularVelocity(), 90, 1e-2);
    EXPECT_NEAR(o->rotation(), 90, 0.5);
    rb->SetSimulated(false);
    // A body that is not simulated must not write its old pose over this position in the frames
    // that follow.
    o->SetPosition({7, 7, 0});
    for (int i = 0; i < 10; ++i) world.Frame(dt);
    EXPECT_EQ(o->position(), Vec3(7, 7, 0));
    rb->SetSimulated(true);
    world.Frame(dt);
    // One frame is enough to pass x = 7 just if the body took the new position and kept its
    // earlier velocity while switched off.
    EXPECT_GT(o->position().x, 7);
}

TEST_F(WorldTest, ABodyHasItsObjectsPoseAndSettingsOnceLiveHoweverItWasMade) {
    // Made by the creation hooks, made disabled and enabled later, or asked for before the hooks ran: each body is
    // where its object stands, with its component's settings, once the component is live.
    struct Case {
        const char* name;
        bool startDisabled;
        bool askedEarly;
    };
    for (const Case& c : {Case{"at creation", false, false}, Case{"enabled later", true, false},
                          Case{"asked for early", false, true}}) {
        SCOPED_TRACE(c.name);
        World w;
        auto* o = w.CreateObjectDeferred(c.name, nullptr);
        auto* rb = o->AddComponent<Rigidbody2D>();
        // The pose and settings below are written after this body exists, so FinishCreation has to
        // bring it up to date as well.
        if (c.askedEarly) rb->SetVelocity({0, 0});  // a body made before the object's creation hooks
        if (c.startDisabled) rb->SetEnabled(false);
        o->SetPosition({3, 4, 0});
        o->SetRotation(90);
        rb->bodyType = BodyType::Kinematic;
        rb->gravityScale = 0.5f;
        rb->linearDrag = 2;
        rb->freezeRotation = true;
        w.FinishCreation(o);
        if (c.startDisabled) {
            // A disabled component still has its body, switched off in Box2D. Moving the object
            // now means that enabling must read the pose afresh: (5, 6), not the (3, 4) it was
            // created with.
            ASSERT_NE(Box2DAccess::Body(*rb), nullptr);
            EXPECT_FALSE(Box2DAccess::Body(*rb)->IsEnabled());
            o->SetPosition({5, 6, 0});
            rb->SetEnabled(true);
        }
        const b2Body* body = Box2DAccess::Body(*rb);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsEnabled());
        const Vec2 at = c.startDisabled ? Vec2{5, 6} : Vec2{3, 4};
        // Exact comparison works because these small whole numbers are held exactly by a float and
        // are just copied.
        EXPECT_EQ(body->GetPosition().x, at.x);
        EXPECT_EQ(body->GetPosition().y, at.y);
        EXPECT_FLOAT_EQ(body->GetAngle(), 90 * kDegToRad);
        EXPECT_EQ(body->GetType(), b2_kinematicBody);
        EXPECT_EQ(body->GetGravityScale(), 0.5f);
        EXPECT_EQ(body->GetLinearDamping(), 2);
        EXPECT_TRUE(body->IsFixedRotation());
    }
}

TEST_F(WorldTest, NoStepAtTimeScaleZero) {
    auto* o = MakeBox(world, "o", {0, 0}, BodyType::Dynamic);
    o->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
    world.time.timeScale = 0;
    for (int i = 0; i < 30; ++i) world.Frame(dt);
    // Exactly zero: the body has a velocity, so even a single physics step would have moved it.
    EXPECT_EQ(o->position().x, 0);
}

}  // namespace

namespace {

TEST(WorldSleepTest, ASensorThatAppearsOnARestingBodyIsNoticed) {
    World world;
    // This is a plain TEST without the WorldTest fixture, so entries left by earlier tests have to
    // be removed here.
    gCalls.clear();
    auto* resting = MakeBox(world, "resting", {0, 0}, BodyType::Dynamic);
    AddRecorder(resting, "resting");
    // Long enough for Box2D to put the body to sleep.
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);
    // The precondition of the test: Box2D does not update contacts between a sleeping body and a
    // static one, so an awake body would notice the sensor anyway and prove nothing.
    ASSERT_FALSE(Box2DAccess::Body(*resting->GetComponent<Rigidbody2D>())->IsAwake());
    auto* hole = world.CreateObject("hole");
    auto* sensor = hole->AddComponent<CircleCollider2D>();
    sensor->isTrigger = true;
    sensor->Rebuild();
    for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "resting:TriggerEnter:hole"), gCalls.end());
}

// A shape that appears wakes the sleeping bodies Box2D's own query around it finds, and no others: one whose
// enlarged broad-phase box only just reaches it too (at x ±1.05), not one just beyond that (above it).
TEST(WorldSleepTest, ANewShapeWakesWhatBox2DFindsAroundItAndNothingElse) {
    World world;
    // Against a unit wall at the origin, the unit boxes leave a gap of 0.05 on both sides and 0.15
    // above, overlap it by 0.05 below, and one lies far off at (3, 3).
    const std::vector<Vec2> places{{1.05f, 0}, {-1.05f, 0}, {0, 1.15f}, {0, -0.95f}, {3, 3}};
    std::vector<b2Body*> resting;
    for (Vec2 at : places)
        resting.push_back(
            Box2DAccess::Body(*MakeBox(world, "resting", at, BodyType::Dynamic)->GetComponent<Rigidbody2D>()));
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);
    for (b2Body* b : resting) ASSERT_FALSE(b->IsAwake());
    auto* wall = world.CreateObject("wall")->AddComponent<BoxCollider2D>();
    struct Found : b2QueryCallback {
        std::vector<b2Body*> bodies;
        bool ReportFixture(b2Fixture* f) override {
            // Static bodies are left out, so the wall does not find itself. Returning true keeps
            // the query going to further fixtures.
            if (f->GetBody()->GetType() == b2_dynamicBody) bodies.push_back(f->GetBody());
            return true;
        }
    } found;
    // Asked before the frame, while the resting bodies are still asleep in place, so the set
    // compared against is Box2D's own answer for the moment the shape appeared.
    Box2DAccess::World(world.physics()).QueryAABB(&found, Box2DAccess::Fixtures(*wall)[0]->GetAABB(0));
    world.Frame(1.0f / 60.0f);
    for (size_t i = 0; i < resting.size(); ++i) {
        const bool expected = std::count(found.bodies.begin(), found.bodies.end(), resting[i]) > 0;
        EXPECT_EQ(resting[i]->IsAwake(), expected) << "body at " << places[i].x << ", " << places[i].y;
    }
    // Guards the test itself: were the query to find none or all of the bodies, the loop above
    // would pass without telling near from far.
    EXPECT_EQ(found.bodies.size(), 3u);  // both sides, whose tight boxes miss the wall's, and the one below
}

// A sensor rebuilt in place (here: rescaled) keeps what it still covers in contact: no exit and no second
// enter for it; what only the old shape covered exits, and what the new shape reaches enters.
TEST(WorldSleepTest, ARebuiltSensorKeepsTheContactsItStillCovers) {
    World world;
    gCalls.clear();
    auto* sensorObject = world.CreateObject("sensor");
    AddRecorder(sensorObject, "sensor");
    auto* sensor = sensorObject->AddComponent<CircleCollider2D>();
    sensor->isTrigger = true;
    // At scale 1 the circle reaches x = 2. The near box starts at x = -0.2 and the edge box at
    // 1.3, so both are covered.
    sensor->radius = 2;
    sensor->Rebuild();
    MakeBox(world, "near", {0.3f, 0}, BodyType::Dynamic);
    MakeBox(world, "edge", {1.8f, 0}, BodyType::Dynamic);
    // Clears the log, runs n frames and returns just the trigger entries of those frames. They are
    // sorted because the order of contacts within a step is not what is being tested.
    auto frames = [&](int n) {
        gCalls.clear();
        for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
        std::vector<std::string> contacts;
        for (const std::string& call : gCalls)
            if (call.find("Trigger") != std::string::npos) contacts.push_back(call);
        std::sort(contacts.begin(), contacts.end());
        return contacts;
    };
    EXPECT_EQ(frames(3), (std::vector<std::string>{"sensor:TriggerEnter:edge", "sensor:TriggerEnter:near"}));
    // The radius shrinks to 0.8: the near box is still covered and must stay silent, while the one
    // starting at 1.3 is left behind.
    sensorObject->SetLocalScale({0.4f, 0.4f, 0.4f});
    EXPECT_EQ(frames(3), (std::vector<std::string>{"sensor:TriggerExit:edge"}));
    sensorObject->SetLocalScale({1, 1, 1});
    EXPECT_EQ(frames(3), (std::vector<std::string>{"sensor:TriggerEnter:edge"}));
    // A radius of 1.8 still reaches past 1.3, so a rebuild that changes no contact must report
    // none, not an exit and enter pair.
    sensorObject->SetLocalScale({0.9f, 0.9f, 0.9f});
    EXPECT_EQ(frames(3), (std::vector<std::string>{}));
}

}  // namespace

namespace {

// Box2D aborts on a polygon that collapses; far from the origin or with a zero scale, ours never reach it.
TEST(WorldPolygonTest, FarAwayAndDegeneratePolygonsNeverReachBox2DAsBadShapes) {
    World world;
    auto* far = world.CreateObjectDeferred("far", nullptr);
    // Floats near 3 million are 0.25 apart, so points less than half a unit from the centre would
    // merge if added to this position. The hull has to be built relative to the body.
    far->SetPosition({3.0e6f, -3.0e6f, 0});
    far->AddComponent<Rigidbody2D>();
    auto* rock = far->AddComponent<PolygonCollider2D>();
    rock->points = {{0.42f, 0.05f}, {0.25f, 0.36f}, {-0.12f, 0.42f}, {-0.4f, 0.2f}, {-0.1f, -0.42f}};
    world.FinishCreation(far);
    EXPECT_EQ(Box2DAccess::Fixtures(*rock).size(), 1u);

    auto* flat = world.CreateObjectDeferred("flat", nullptr);
    // Zero width turns the box into a line. The polygon is hopeless at any scale, as its three
    // points lie on one straight line.
    flat->SetLocalScale({0, 1, 1});
    auto* squashed = flat->AddComponent<BoxCollider2D>();
    auto* line = flat->AddComponent<PolygonCollider2D>();
    line->points = {{0, 0}, {1, 1}, {2, 2}};
    world.FinishCreation(flat);
    // A shape without area gets no fixture at all; code that reads a collider's fixtures must
    // allow for an empty list.
    EXPECT_TRUE(Box2DAccess::Fixtures(*squashed).empty());
    EXPECT_TRUE(Box2DAccess::Fixtures(*line).empty());
    // Stepping afterwards shows that the world copes with colliders that have no fixtures.
    world.Frame(1.0f / 60.0f);
}

// Copies of one rock share Box2D's hull; a different point list or scale in between must get its own.
TEST(WorldPolygonTest, EachPolygonGetsTheHullOfItsOwnPoints) {
    const std::vector<Vec2> rockPoints = {
        {0.42f, 0.05f}, {0.25f, 0.36f}, {-0.12f, 0.42f}, {-0.4f, 0.2f}, {-0.1f, -0.42f}};
    const std::vector<Vec2> wedge = {{0, 0}, {1, 0}, {0, 0.5f}};
    struct Case {
        const std::vector<Vec2>* points;
        float scale;
    };
    // The order matters: an immediate repeat may share the hull, then other points, then the same
    // points at another scale, and at last the first case again. Sharing by points alone would
    // fail on scale 2, and reusing the latest hull unchecked would fail on the wedge.
    const Case cases[] = {{&rockPoints, 1}, {&rockPoints, 1}, {&wedge, 1}, {&rockPoints, 2}, {&rockPoints, 1}};
    World world;
    for (const Case& c : cases) {
        auto* o = world.CreateObjectDeferred("rock", nullptr);
        o->SetLocalScale({c.scale, c.scale, 1});
        o->AddComponent<Rigidbody2D>();
        auto* collider = o->AddComponent<PolygonCollider2D>();
        collider->points = *c.points;
        world.FinishCreation(o);
        ASSERT_EQ(Box2DAccess::Fixtures(*collider).size(), 1u);
        const auto* made = static_cast<const b2PolygonShape*>(Box2DAccess::Fixtures(*collider)[0]->GetShape());
        std::vector<b2Vec2> scaled;
        for (const Vec2& p : *c.points) scaled.emplace_back(p.x * c.scale, p.y * c.scale);
        b2PolygonShape expected;
        // Box2D builds the reference hull directly from the scaled points. It chooses the vertex
        // order itself, so the two shapes can be compared index by index.
        expected.Set(scaled.data(), static_cast<int>(scaled.size()));
        ASSERT_EQ(made->m_count, expected.m_count);
        for (int i = 0; i < expected.m_count; ++i) {
            // Exact equality is meant: a shared hull must be the same, bit for bit, as one
            // computed for this collider alone.
            EXPECT_EQ(made->m_vertices[i].x, expected.m_vertices[i].x);
            EXPECT_EQ(made->m_vertices[i].y, expected.m_vertices[i].y);
        }
        EXPECT_EQ(made->m_centroid.x, expected.m_centroid.x);
        EXPECT_EQ(made->m_centroid.y, expected.m_centroid.y);
    }
}

}  // namespace
