#pragma once
// Animation state machines: parameters set by game code, states that play timed property tracks on an object
// and its children, and transitions between states on conditions and exit times.
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class JsonValue;  // authored JSON (engine/json_value.h, for engine code)

enum class AnimatorParameterType { Bool, Int, Trigger };

/// A value game code sets (SetBool, SetInteger, SetTrigger) and transitions test.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    int defaultValue = 0;  // bools as 0 or 1; triggers start unset
};

/// What a track drives on its target object.
enum class AnimatedProperty {
    PositionX,  // "position.x", local
    PositionY,  // "position.y", local
    Rotation,   // "rotation", local degrees
    ScaleX,     // "scale.x"
    ScaleY,     // "scale.y"
    Scale,      // "scale": both axes
    ColorR,     // "color.r" … of every ShapeRenderer, TextRenderer and LineRenderer on the target
    ColorG,     // "color.g"
    ColorB,     // "color.b"
    ColorA,     // "color.a"
    Active,     // "active": the target is active while the value is at least 0.5
};

struct AnimationKey {
    float time = 0;  // seconds into the state
    float value = 0;
};

/// One property of one object over the time of a state.
struct AnimationTrack {
    std::string path;  // target below the animator's object: "" the object itself, "Panel/Inner" a descendant
    AnimatedProperty property = AnimatedProperty::PositionX;
    std::vector<AnimationKey> keys;  // sorted by time; before the first and after the last key the value holds
    bool step = false;               // each key's value holds until the next key instead of blending linearly

    /// The track's value at `time` seconds into the state.
    float Evaluate(float time) const;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds of one play-through at speed 1
    bool loop = false;    // start over after `length`
    float speed = 1.0f;   // multiplies the time that passes in this state
    std::vector<AnimationTrack> tracks;
};

enum class AnimatorConditionOp { IsTrue, IsFalse, Equals, NotEquals, Greater, Less, Trigger };

struct AnimatorCondition {
    int parameter = 0;  // index into AnimatorController::parameters
    AnimatorConditionOp op = AnimatorConditionOp::IsTrue;
    int value = 0;  // right-hand side of the integer comparisons
};

/// A switch from one state (or from any state) to another, taken when every condition holds and, with an exit
/// time, once the current state's normalised time has reached it. Taking it consumes its triggers.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;            // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the current state
    bool canTransitionToSelf = false;  // lets a transition from any state restart the state it targets
};

/// The shared, read-only description of a state machine; many animators can play one controller.
///
/// JSON shape (FromJson):
///   {
///     "parameters":  [{"name": "FadeIn", "type": "bool", "default": false},     // "bool" | "int" | "trigger"
///                     {"name": "Level", "type": "int", "default": 0},
///                     {"name": "Hit", "type": "trigger"}],
///     "initial": "Clear",                                                      // optional, else the first state
///     "states": [{"name": "Clear", "length": 0.5, "loop": false, "speed": 1,  // length > 0, speed >= 0
///                 "tracks": [{"path": "Panel", "property": "color.a", "keys": [[0, 1], [0.5, 0]],
///                             "step": false}]}],
///     "transitions": [{"from": "Clear", "to": "Dark", "exitTime": 1,           // "from": a state or "Any"
///                      "canTransitionToSelf": false,
///                      "conditions": [{"param": "FadeIn", "op": "true"},      // bool: "true" | "false"
///                                     {"param": "Level", "op": ">", "value": 2},  // int: == != > <
///                                     {"param": "Hit"}]}]                     // trigger: no op, or "trigger"
///   }
/// Properties: position.x, position.y, rotation, scale.x, scale.y, scale, color.r, color.g, color.b, color.a,
/// active. A key is [time, value]; "active" keys may use true/false. Every field but the names, "to", "param",
/// "property" and "keys" is optional. A transition needs a condition or an exit time.
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // tried in this order, those from any state first
    int initialState = 0;

    /// Index of the state with this name, or -1.
    int FindState(const std::string& name) const;
    /// Index of the parameter with this name, or -1.
    int FindParameter(const std::string& name) const;
    /// Builds `out` from JSON of the shape above; false with a message naming the faulty entry.
    static bool FromJson(const JsonValue& json, AnimatorController& out, std::string& error);
    /// Reads a property name such as "color.a"; false when it is not one of the known ones.
    static bool ParseProperty(const std::string& name, AnimatedProperty& out);
};

/// Plays an AnimatorController on its object. Each step it advances the current state's time, takes at most one
/// transition (the new state starts at time 0), then writes the current state's track values to their targets.
/// Properties a state has no track for keep whatever value they last had.
class Animator : public Component {
public:
    enum class UpdateMode {
        Normal,        // scaled frame time: stands still while the world's time scale is 0
        UnscaledTime,  // unscaled frame time: fades and menus keep moving while the world is stopped
    };
    UpdateMode updateMode = UpdateMode::Normal;  // which clock drives the state time

    /// As a component: an engine part stepped every frame, on the clock its update mode names.
    static constexpr const char* kTypeName = "Animator";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    bool IsBehaviour() const override { return false; }
    bool NeedsFrameSteps() const override { return true; }
    /// Writes the initial state's values at time 0, so the first frame drawn already shows them.
    void Awake() override;
    /// Advances the state time, takes the first transition whose conditions hold, writes the tracks.
    void Update(float dt) override;

    /// Builds a controller from JSON (the shape is described at AnimatorController).
    static bool FromJson(const JsonValue& json, AnimatorController& out, std::string& error);

    /// Sets the controller; parameters return to their defaults and the initial state starts at time 0. Its
    /// values are written at the next step (or by Awake), since this may run before the animator is attached.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// The controller in use; null before SetController.
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Parameters. Setting a name the controller lacks, or of another type, is ignored; reading one gives 0/false.
    void SetBool(const std::string& name, bool value);
    /// The value of a bool parameter.
    bool GetBool(const std::string& name) const;
    /// Sets an integer parameter.
    void SetInteger(const std::string& name, int value);
    /// The value of an integer parameter.
    int GetInteger(const std::string& name) const;
    /// Sets a trigger; it stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(const std::string& name);
    /// Clears a trigger that no transition took.
    void ResetTrigger(const std::string& name);
    /// Whether a trigger is set and not yet consumed.
    bool IsTriggerSet(const std::string& name) const;

    /// Jumps to a state at time 0 and writes its values at once; false (and no change) for an unknown name.
    bool Play(const std::string& stateName);
    /// Name of the current state ("" without a controller).
    const std::string& currentState() const;
    /// Seconds into the current state (already multiplied by the state's speed).
    float stateTime() const { return stateTime_; }
    /// Time in the current state ÷ its length. It keeps growing past 1: a looping state on its third round
    /// reads 2.x, a finished one-shot state more than 1.
    float normalizedTime() const;
    /// Advances by `dt` seconds of the chosen clock, as a frame step does.
    void Step(float dt);
    /// Writes the current state's values for its current time to the targets.
    void Evaluate();

private:
    int ParameterOfType(const std::string& name, AnimatorParameterType type) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    bool TryTransition();
    void EnterState(int state);
    GameObject* TargetOf(int track);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<int> values_;  // one per controller parameter; a set trigger is 1
    int current_ = -1;
    float stateTime_ = 0;
    bool posePending_ = false;              // the current state's values are still to be written
    std::vector<Ref<GameObject>> targets_;  // per track of the current state, resolved on first use
};

}  // namespace engine
