// The animation state machine: controllers from JSON, parameters, transitions, tracks and the two clocks.
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/json_value.h"
#include "engine/line_renderer.h"
#include "engine/render.h"
#include "engine/world.h"

using namespace engine;

namespace {

// One frame at 60 frames a second; the times in the tests below are whole multiples of it.
constexpr float kDt = 1.0f / 60.0f;

// A rejected controller is reported with the reader's message, but the helper still returns it and
// the test runs on. Text that is not valid JSON throws from parse instead.
std::shared_ptr<const AnimatorController> Controller(const std::string& text) {
    auto controller = std::make_shared<AnimatorController>();
    std::string error;
    EXPECT_TRUE(AnimatorController::FromJson(nlohmann::json::parse(text), *controller, error)) << error;
    return controller;
}

// The game's fade panel: "FadeIn" darkens the panel child over half a second, clearing it brings it back.
const char* kFade = R"({
    "parameters": [{"name": "FadeIn", "type": "bool"}],
    "initial": "Clear",
    "states": [
        {"name": "Dark", "length": 0.5, "tracks": [{"path": "Panel", "property": "color.a", "keys": [[0, 0], [0.5, 1]]}]},
        {"name": "Clear", "length": 0.5, "tracks": [{"path": "Panel", "property": "color.a", "keys": [[0, 0]]}]}
    ],
    "transitions": [
        {"from": "Clear", "to": "Dark", "conditions": [{"param": "FadeIn", "op": "true"}]},
        {"from": "Dark", "to": "Clear", "conditions": [{"param": "FadeIn", "op": "false"}]}
    ]
})";

// Gives each test a root object with an animator that has no controller yet, and a child named
// Panel for tracks to find by path.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = world.CreateObject("Fade");
        panel = world.CreateObject("Panel", root)->AddComponent<ShapeRenderer>();
        // Opaque at the start, so an alpha of 0 later proves that a track wrote it.
        panel->color = {0, 0, 0, 1};
        animator = root->AddComponent<Animator>();
    }
    void Run(float seconds) {
        // Rounds to the nearest whole frame: 0.25 s is 15 frames and 0.1 s is 6. Plain truncation
        // could drop a frame when the division lands just under a whole number.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) world.Frame(kDt);
    }

    // The world owns the objects and components; the pointers below are borrowed from it and are
    // good only while it lives.
    World world;
    GameObject* root = nullptr;
    ShapeRenderer* panel = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolParameterSwitchesStatesAndTracksInterpolate) {
    animator->SetController(Controller(kFade));
    EXPECT_EQ(animator->currentState(), "Clear");
    world.Frame(kDt);
    EXPECT_EQ(panel->color.a, 0);
    animator->SetBool("FadeIn", true);
    EXPECT_TRUE(animator->GetBool("FadeIn"));
    world.Frame(kDt);
    EXPECT_EQ(animator->currentState(), "Dark");
    // The frame that takes a transition leaves the new state at time 0. The 0.25 s that follow are
    // therefore exactly half of Dark's 0.5 s length, which gives alpha 0.5 and normalized time
    // 0.5.
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);
    Run(0.25f);
    EXPECT_NEAR(panel->color.a, 0.5f, 1e-3);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3);
    // Now 0.75 s into a state 0.5 s long that does not loop, so the track is past its last key.
    Run(0.5f);
    EXPECT_FLOAT_EQ(panel->color.a, 1) << "holds the last key after the end";
    EXPECT_EQ(panel->color.r, 0) << "other channels untouched";
    animator->SetBool("FadeIn", false);
    // The switching frame also writes the first values of Clear, so alpha falls from 1 to 0 in
    // this one frame, with no fade between.
    world.Frame(kDt);
    EXPECT_EQ(animator->currentState(), "Clear");
    EXPECT_EQ(panel->color.a, 0);
}

TEST_F(AnimatorTest, IntegerConditionsCompareAsWritten) {
    struct Case {
        const char* op;
        int threshold, value;
        bool taken;
    };
    // Each operator is tried with a value that passes and one that fails. For the two orderings
    // the failing value equals the threshold, which shows that they are strict. The last case puts
    // a negative value against a threshold of 0.
    for (const Case& c : {Case{"==", 2, 2, true}, Case{"==", 2, 3, false}, Case{"!=", 2, 3, true},
                          Case{"!=", 2, 2, false}, Case{">", 2, 3, true}, Case{">", 2, 2, false}, Case{"<", 2, 1, true},
                          Case{"<", 2, 2, false}, Case{"<", 0, -1, true}}) {
        // nlohmann::json turns a braced list into an object when each item is a pair that starts
        // with a string, and into an array otherwise. The extra brace level around a single
        // parameter, transition or condition is what makes it a one-item array. No initial state
        // is named, so the first one, Idle, is where it starts.
        const nlohmann::json json = {
            {"parameters", {{{"name", "Level"}, {"type", "int"}}}},
            {"states", {{{"name", "Idle"}}, {{"name", "Go"}}}},
            {"transitions",
             {{{"from", "Idle"},
               {"to", "Go"},
               {"conditions", {{{"param", "Level"}, {"op", c.op}, {"value", c.threshold}}}}}}}};
        auto controller = std::make_shared<AnimatorController>();
        std::string error;
        ASSERT_TRUE(AnimatorController::FromJson(json, *controller, error)) << error;
        // Setting the controller puts the animator back in Idle. Without that, a case that ended
        // in Go would spoil the next one, since no transition leads out of Go.
        animator->SetController(controller);
        animator->SetInteger("Level", c.value);
        EXPECT_EQ(animator->GetInteger("Level"), c.value);
        // Steps this animator directly, without running a whole world frame.
        animator->Step(kDt);
        EXPECT_EQ(animator->currentState(), c.taken ? "Go" : "Idle") << c.value << " " << c.op << " " << c.threshold;
    }
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
    // Both directions wait on the same trigger, so one that stayed set after A to B would take the
    // machine back to A on the next frame. The first condition leaves out its op, which for a
    // trigger parameter means the same as writing "trigger".
    animator->SetController(Controller(R"({
        "parameters": [{"name": "Hit", "type": "trigger"}],
        "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "Hit"}]},
                        {"from": "B", "to": "A", "conditions": [{"param": "Hit", "op": "trigger"}]}]
    })"));
    world.Frame(kDt);
    EXPECT_EQ(animator->currentState(), "A");
    animator->SetTrigger("Hit");
    EXPECT_TRUE(animator->IsTriggerSet("Hit"));
    world.Frame(kDt);
    EXPECT_EQ(animator->currentState(), "B");
    EXPECT_FALSE(animator->IsTriggerSet("Hit"));
    Run(0.2f);
    EXPECT_EQ(animator->currentState(), "B") << "a consumed trigger does not bounce back";

    animator->SetTrigger("Hit");
    // Set and reset before a frame runs, the trigger is never seen by the transition from B to A.
    animator->ResetTrigger("Hit");
    world.Frame(kDt);
    EXPECT_EQ(animator->currentState(), "B");
}

TEST_F(AnimatorTest, TriggerWaitsForAnExitTimeBeforeItIsConsumed) {
    animator->SetController(Controller(R"({
        "parameters": [{"name": "Next", "type": "trigger"}],
        "states": [{"name": "Intro", "length": 1}, {"name": "Loop", "loop": true}],
        "transitions": [{"from": "Intro", "to": "Loop", "exitTime": 0.5, "conditions": [{"param": "Next"}]}]
    })"));
    animator->SetTrigger("Next");
    // Exit time is a fraction of the state's length. At 0.4 of Intro the trigger is set but the
    // exit time of 0.5 is not reached, so the transition waits and must leave the trigger set. At
    // 0.6 both hold, and taking the transition uses the trigger up.
    Run(0.4f);
    EXPECT_EQ(animator->currentState(), "Intro");
    EXPECT_TRUE(animator->IsTriggerSet("Next"));
    Run(0.2f);
    EXPECT_EQ(animator->currentState(), "Loop");
    EXPECT_FALSE(animator->IsTriggerSet("Next"));
}

TEST_F(AnimatorTest, ExitTimeAloneMovesOnWhenTheStateHasPlayedThrough) {
    animator->SetController(Controller(R"({
        "states": [{"name": "Flash", "length": 0.5}, {"name": "Rest"}],
        "transitions": [{"from": "Flash", "to": "Rest", "exitTime": 1}]
    })"));
    // An exit time of 1 means one full length, here 0.5 s. After 27 frames the state is at 0.9 and
    // stays; after 6 more it is past 1 and moves on, with no condition needed.
    Run(0.45f);
    EXPECT_EQ(animator->currentState(), "Flash");
    Run(0.1f);
    EXPECT_EQ(animator->currentState(), "Rest");
}

TEST_F(AnimatorTest, AnyStateTransitionReachesEveryStateButDoesNotRestartItsTarget) {
    animator->SetController(Controller(R"({
        "parameters": [{"name": "Dead", "type": "bool"}, {"name": "Step", "type": "int"}],
        "states": [{"name": "Walk"}, {"name": "Run"}, {"name": "Die", "length": 2}],
        "transitions": [{"from": "Walk", "to": "Run", "conditions": [{"param": "Step", "op": ">", "value": 0}]},
                        {"from": "Any", "to": "Die", "conditions": [{"param": "Dead", "op": "true"}]}]
    })"));
    // Leaves the initial state first, so the transition from Any is shown to work from a state
    // that has no transition of its own to Die.
    animator->SetInteger("Step", 1);
    world.Frame(kDt);
    EXPECT_EQ(animator->currentState(), "Run");
    animator->SetBool("Dead", true);
    world.Frame(kDt);
    EXPECT_EQ(animator->currentState(), "Die");
    // Dead stays true all this time, so the transition from Any remains eligible on each frame.
    // Only the rule that it does not re-enter its own target, the default unless
    // canTransitionToSelf is set, lets the state time reach 0.5.
    Run(0.5f);
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-3) << "not restarted every frame";
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileTimeIsStoppedAndNormalModeWaits) {
    auto* other = world.CreateObject("Other")->AddComponent<Animator>();
    const auto controller = Controller(R"({"states": [{"name": "Spin", "length": 1, "loop": true}]})");
    animator->SetController(controller);
    // One controller serves both animators: it holds the description, while each animator keeps
    // its own state and time.
    other->SetController(controller);
    other->updateMode = Animator::UpdateMode::UnscaledTime;
    world.time.timeScale = 0;
    Run(0.5f);
    EXPECT_EQ(animator->normalizedTime(), 0);
    EXPECT_NEAR(other->normalizedTime(), 0.5f, 1e-3);
    world.time.timeScale = 0.5f;
    // At half speed 0.5 s of frames adds 0.25 s to the scaled animator, which stood at 0. The
    // unscaled one gains the full 0.5 s and reaches 1.0; normalized time does not wrap back to 0
    // in a looping state.
    Run(0.5f);
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-3);
    EXPECT_NEAR(other->normalizedTime(), 1.0f, 1e-3);
}

TEST_F(AnimatorTest, NormalisedTimeGrowsPastOneWhileLoopingTracksWrap) {
    animator->SetController(Controller(R"({
        "states": [{"name": "Bob", "length": 1, "loop": true, "speed": 2,
                    "tracks": [{"property": "position.x", "keys": [[0, 0], [1, 10]]}]}]
    })"));
    Run(0.75f);  // 1.5 s of state time at speed 2
    EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-3);
    // The track wraps 1.5 to 0.5, halfway between 0 and 10. A track without a path drives the
    // animator's own object.
    EXPECT_NEAR(root->localPosition().x, 5, 1e-2);

    // A new controller starts its state time from zero. This state does not loop, so normalized
    // time still grows to 1.5 while the track holds its last value of 10.
    animator->SetController(Controller(R"({
        "states": [{"name": "Once", "length": 1, "tracks": [{"property": "position.x", "keys": [[0, 0], [1, 10]]}]}]
    })"));
    Run(1.5f);
    EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(root->localPosition().x, 10);
}

TEST_F(AnimatorTest, StepKeysHoldUntilTheNextKey) {
    AnimationTrack track;
    track.keys = {{0, 1}, {1, 3}, {2, -1}};
    // Times before the first key or after the last take that key's value. Between keys the value
    // is interpolated: 1.5 is halfway from 3 to -1, which gives 1.
    const std::pair<float, float> linear[] = {{-1, 1}, {0, 1}, {0.5f, 2}, {1, 3}, {1.5f, 1}, {2, -1}, {9, -1}};
    for (auto [t, v] : linear) EXPECT_FLOAT_EQ(track.Evaluate(t), v) << "linear at " << t;
    track.step = true;
    // With step set, a key's value starts exactly at its own time: 0.99 still gives 1, and 1
    // already gives 3.
    const std::pair<float, float> stepped[] = {{0.99f, 1}, {1, 3}, {1.5f, 3}, {2, -1}};
    for (auto [t, v] : stepped) EXPECT_FLOAT_EQ(track.Evaluate(t), v) << "step at " << t;
}

TEST_F(AnimatorTest, TracksDriveEveryPropertyOnTheTargetTheyName) {
    // Inner sits below Panel to test a path of two names, and carries two kinds of renderer to
    // test that a color track reaches both.
    auto* inner = world.CreateObject("Inner", &panel->gameObject());
    auto* label = inner->AddComponent<TextRenderer>();
    auto* beam = inner->AddComponent<LineRenderer>();
    auto* hidden = world.CreateObject("Hidden", root);
    // An inactive object must still be found by path, or a track could never switch it on.
    hidden->SetActive(false);
    animator->SetController(Controller(R"({
        "states": [{"name": "Show", "length": 1, "tracks": [
            {"property": "position.x", "keys": [[0, 2]]},
            {"property": "position.y", "keys": [[0, 3]]},
            {"property": "rotation", "keys": [[0, 45]]},
            {"path": "Panel", "property": "scale", "keys": [[0, 2]]},
            {"path": "Panel", "property": "scale.y", "keys": [[0, 4]]},
            {"path": "Panel/Inner", "property": "scale.x", "keys": [[0, 0.5]]},
            {"path": "Panel/Inner", "property": "color.r", "keys": [[0, 0.1]]},
            {"path": "Panel/Inner", "property": "color.g", "keys": [[0, 0.2]]},
            {"path": "Panel/Inner", "property": "color.b", "keys": [[0, 0.3]]},
            {"path": "Panel/Inner", "property": "color.a", "keys": [[0, 0.4]]},
            {"path": "Hidden", "property": "active", "keys": [[0, true]]},
            {"path": "Missing/Child", "property": "rotation", "keys": [[0, 10]]}
        ]}]
    })"));
    // The last track names an object that does not exist; it must be skipped without stopping the
    // others.
    world.Frame(kDt);
    EXPECT_EQ(root->localPosition(), Vec3(2, 3, 0));
    EXPECT_EQ(root->localRotation(), 45);
    // "scale" sets x and y to 2 and leaves z at 1, then "scale.y" raises y to 4. The narrower
    // track must be applied after the broader one for this result.
    EXPECT_EQ(panel->gameObject().localScale(), Vec3(2, 4, 1));
    EXPECT_EQ(inner->localScale(), Vec3(0.5f, 1, 1));
    // Four single-channel tracks build up one color, written to the text and to both ends of the
    // line.
    for (const Color& c : {label->color, beam->startColor, beam->endColor})
        EXPECT_EQ(c, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(panel->color, (Color{0, 0, 0, 1})) << "color tracks touch only their own target";
    EXPECT_TRUE(hidden->activeSelf());
}

TEST_F(AnimatorTest, ActiveTrackSwitchesATargetOffAndOn) {
    animator->SetController(Controller(R"({
        "states": [{"name": "Blink", "length": 1, "loop": true,
                    "tracks": [{"path": "Panel", "property": "active", "keys": [[0, 1], [0.5, 0]], "step": true}]}]
    })"));
    // The checks fall at 0.25, 0.75 and 1.25 s. The step key at 0.5 turns the panel off for the
    // second, and the loop wraps the third to 0.25, where it is on again. The animator sits on the
    // parent, so switching the panel off does not stop the track that must bring it back.
    Run(0.25f);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    Run(0.5f);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    Run(0.5f);
    EXPECT_TRUE(panel->gameObject().activeSelf());
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndRejectsUnknownStates) {
    animator->SetController(Controller(kFade));
    Run(0.1f);
    // Play ignores conditions: FadeIn is still false here. The checks come before another frame
    // runs, because the transition from Dark to Clear would then be eligible.
    EXPECT_TRUE(animator->Play("Dark"));
    EXPECT_EQ(animator->currentState(), "Dark");
    EXPECT_EQ(animator->stateTime(), 0);
    EXPECT_EQ(panel->color.a, 0) << "the new state's first values are written at once";
    // A refused Play returns false and leaves the current state alone.
    EXPECT_FALSE(animator->Play("Nowhere"));
    EXPECT_EQ(animator->currentState(), "Dark");
}

TEST_F(AnimatorTest, ControllerSetBeforeAttachingWritesItsFirstPoseOnAwake) {
    // Templates set fields on a component before it joins its object.
    auto detached = std::make_unique<Animator>();
    detached->SetController(Controller(kFade));
    // Attach takes ownership and returns a base pointer, hence the cast. The animator from SetUp
    // has no controller, so the panel's change from alpha 1 to 0 comes from this one.
    auto* attached = static_cast<Animator*>(root->Attach(std::move(detached)));
    EXPECT_EQ(attached->currentState(), "Clear");
    EXPECT_EQ(panel->color.a, 0) << "written before any frame runs";
}

TEST_F(AnimatorTest, ParametersOfAnotherTypeOrNameAreIgnored) {
    animator->SetController(Controller(R"({
        "parameters": [{"name": "On", "type": "bool", "default": true}, {"name": "N", "type": "int", "default": 4},
                       {"name": "T", "type": "trigger"}],
        "states": [{"name": "S"}]
    })"));
    EXPECT_TRUE(animator->GetBool("On"));
    EXPECT_EQ(animator->GetInteger("N"), 4);
    // Each value differs from what is stored, so a write that got through would show: On would
    // turn false, N would become 0 and T would be set. An unknown name is not created by setting
    // it, and reads as false.
    animator->SetInteger("On", 0);
    animator->SetBool("N", false);
    animator->SetBool("T", true);
    animator->SetBool("Nope", true);
    EXPECT_TRUE(animator->GetBool("On"));
    EXPECT_EQ(animator->GetInteger("N"), 4);
    EXPECT_FALSE(animator->IsTriggerSet("T"));
    EXPECT_FALSE(animator->GetBool("Nope"));
}

TEST(AnimatorControllerJson, ReportsWhatIsWrongAndWhere) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a fragment to look for in the error, often with the place, such as
    // transitions[0], where the reader stopped. The transitions with unknown state names carry an
    // exit time so that they are not also wrong for having nothing to trigger them.
    const Case cases[] = {
        {R"([])", "must be a JSON object"},
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "transitions[0]: unknown state \"B\" in \"to\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "X", "to": "A", "exitTime": 1}]})",
         "unknown state \"X\" in \"from\""},
        {R"({"states": [{"name": "A", "tracks": [{"property": "colour.a", "keys": [[0, 1]]}]}]})",
         "states[0] \"A\" tracks[0]: unknown property \"colour.a\""},
        {R"({"parameters": [{"name": "P", "type": "boolean"}], "states": [{"name": "A"}]})",
         "parameters[0] \"P\": bad parameter type \"boolean\""},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
         "whole number"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"param": "Q", "op": "true"}]}]})",
         "conditions[0]: unknown parameter \"Q\""},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
             "transitions": [{"to": "A", "conditions": [{"param": "N", "op": ">"}]}]})",
         "needs a whole-number \"value\""},
        {R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"to": "A", "conditions": [{"param": "B", "op": "=="}]}]})",
         "\"true\" or \"false\""},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "needs a condition or an \"exitTime\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1] \"A\": state defined twice"},
        {R"({"states": [{"name": "A", "length": 0}]})", "\"length\" must be more than 0"},
        {R"({"states": [{"name": "A", "length": "long"}]})", "\"length\" must be a number"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "rotation", "keys": [[1, 0], [0, 1]]}]}]})",
         "keys[1]: keys must be in time order"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "rotation", "keys": [[1]]}]}]})", "[time, value]"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "rotation"}]}]})", "non-empty list"},
        {R"({"states": [{"name": "A"}], "initial": "B"})", "unknown state \"B\" in \"initial\""},
        {R"({"states": [{"name": "Any"}]})", "pick another name"},
    };
    for (const Case& c : cases) {
        AnimatorController controller;
        controller.states.push_back({});  // a failed read leaves the target as it was
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(c.json), controller, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        EXPECT_EQ(controller.states.size(), 1u);
    }
}

TEST(AnimatorControllerJson, ReadsEveryFieldOfTheDocumentedShape) {
    AnimatorController c;
    std::string error;
    // Read through Animator::FromJson here, which fills the same controller type as
    // AnimatorController::FromJson.
    ASSERT_TRUE(Animator::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Lv", "type": "int", "default": 3}],
        "initial": "B",
        "states": [{"name": "A"}, {"name": "B", "length": 2, "loop": true, "speed": 0.5,
                    "tracks": [{"path": "X/Y", "property": "scale.y", "step": true, "keys": [[0, 1], [1, 2]]}]}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 0.75, "conditions": [{"param": "Lv", "op": "!=", "value": 2}]},
                        {"from": "Any", "to": "A", "canTransitionToSelf": true, "conditions": [{"param": "Go"}]}]
    })"),
                                   c, error))
        << error;
    // States are referred to by index after reading: "B" is the second in the list, so 1.
    EXPECT_EQ(c.initialState, 1);
    ASSERT_EQ(c.parameters.size(), 2u);
    EXPECT_EQ(c.parameters[1].type, AnimatorParameterType::Int);
    EXPECT_EQ(c.parameters[1].defaultValue, 3);
    const AnimatorState& b = c.states[1];
    EXPECT_EQ(b.length, 2);
    EXPECT_TRUE(b.loop);
    EXPECT_EQ(b.speed, 0.5f);
    ASSERT_EQ(b.tracks.size(), 1u);
    EXPECT_EQ(b.tracks[0].path, "X/Y");
    EXPECT_EQ(b.tracks[0].property, AnimatedProperty::ScaleY);
    EXPECT_TRUE(b.tracks[0].step);
    ASSERT_EQ(c.transitions.size(), 2u);
    // Transitions from any state are tried first.
    EXPECT_EQ(c.transitions[0].from, AnimatorTransition::kAnyState);
    // This transition is written second in the JSON but ends up first.
    EXPECT_TRUE(c.transitions[0].canTransitionToSelf);
    // Its condition names no op; the reader fills in Trigger from the parameter's type.
    EXPECT_EQ(c.transitions[0].conditions[0].op, AnimatorConditionOp::Trigger);
    // Index 0 is state "A", a real source state, as opposed to kAnyState.
    EXPECT_EQ(c.transitions[1].from, 0);
    EXPECT_TRUE(c.transitions[1].hasExitTime);
    EXPECT_EQ(c.transitions[1].exitTime, 0.75f);
    EXPECT_EQ(c.transitions[1].conditions[0].op, AnimatorConditionOp::NotEquals);
    EXPECT_EQ(c.transitions[1].conditions[0].value, 2);
}

}  // namespace
