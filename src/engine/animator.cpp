/*
 * Reads animation state machines from JSON and plays them on game objects. Loading runs one way:
 * parameters, then states with their tracks, then transitions, whose names are turned into indices
 * into the first two lists, so that order matters. The resulting controller is shared and
 * read-only, while each animator keeps its own parameter values, current state, state time and
 * resolved targets. A step advances the time, tries the transitions, then evaluates the tracks and
 * writes the results to the target objects. Entering a state only marks its pose as due; a
 * following evaluation, from a step, Awake or Play, writes it.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/json_value.h"
#include "engine/line_renderer.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

namespace {

// Both the parser and its "known:" error text read this table, so a property added here is
// accepted and listed together. It also needs a case in Apply, or its tracks would load and do
// nothing.
const std::pair<const char*, AnimatedProperty> kProperties[] = {
    {"position.x", AnimatedProperty::PositionX}, {"position.y", AnimatedProperty::PositionY},
    {"rotation", AnimatedProperty::Rotation},    {"scale.x", AnimatedProperty::ScaleX},
    {"scale.y", AnimatedProperty::ScaleY},       {"scale", AnimatedProperty::Scale},
    {"color.r", AnimatedProperty::ColorR},       {"color.g", AnimatedProperty::ColorG},
    {"color.b", AnimatedProperty::ColorB},       {"color.a", AnimatedProperty::ColorA},
    {"active", AnimatedProperty::Active},
};

// Joins the table's names with commas, in table order: "position.x, position.y, rotation" and so
// on.
std::string KnownProperties() {
    std::string out;
    for (auto& [name, property] : kProperties) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// Writes one channel and leaves the other three alone. The default case is alpha, so callers must
// pass only colour properties; anything else would change the alpha.
void SetChannel(Color& color, AnimatedProperty property, float value) {
    switch (property) {
        case AnimatedProperty::ColorR:
            color.r = value;
            break;
        case AnimatedProperty::ColorG:
            color.g = value;
            break;
        case AnimatedProperty::ColorB:
            color.b = value;
            break;
        default:
            color.a = value;
            break;
    }
}

// Writes one evaluated track value to the target. Position, rotation and scale are compared with
// the current value first, so a track holding a constant does not touch the transform again each
// step.
void Apply(GameObject& target, AnimatedProperty property, float value) {
    // Only real changes are written: a moved transform wakes physics, a set colour does not matter.
    switch (property) {
        case AnimatedProperty::PositionX:
        case AnimatedProperty::PositionY: {
            Vec3 p = target.localPosition();
            // The reference picks the component to change inside the copy, so the other axes go
            // back exactly as they were read.
            float& axis = property == AnimatedProperty::PositionX ? p.x : p.y;
            if (axis == value) return;
            axis = value;
            target.SetLocalPosition(p);
            return;
        }
        case AnimatedProperty::Rotation:
            if (target.localRotation() != value) target.SetLocalRotation(value);
            return;
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::ScaleY:
        case AnimatedProperty::Scale: {
            Vec3 s = target.localScale();
            const Vec3 before = s;
            // Each test excludes the opposite single axis, so Scale passes both. ScaleX with value
            // 2 on a scale of (1, 3) gives (2, 3), while Scale with value 2 gives (2, 2).
            if (property != AnimatedProperty::ScaleY) s.x = value;
            if (property != AnimatedProperty::ScaleX) s.y = value;
            if (!(s == before)) target.SetLocalScale(s);
            return;
        }
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA:
            for (auto* shape : target.GetComponents<ShapeRenderer>()) SetChannel(shape->color, property, value);
            for (auto* text : target.GetComponents<TextRenderer>()) SetChannel(text->color, property, value);
            // A line has a colour at each end and both get the value, so a difference between the
            // ends in this channel is lost once a track drives it.
            for (auto* line : target.GetComponents<LineRenderer>()) {
                SetChannel(line->startColor, property, value);
                SetChannel(line->endColor, property, value);
            }
            return;
        case AnimatedProperty::Active:
            // The blended value is cut at one half: with keys [0, 0] and [1, 1] and no step, the
            // object turns active 0.5 seconds in.
            target.SetActive(value >= 0.5f);
            return;
    }
}

// ---- reading controllers ----

// Reads optional members with their types checked, so a malformed file gives a message instead of a throw.
class Reader {
public:
    // Keeps a reference to the caller's string, so that string must outlive the reader.
    explicit Reader(std::string& error) : error_(error) {}

    // Returns false in every case, so a caller can report and leave in one statement. An empty
    // `where` marks a fault of the whole document and drops the prefix.
    bool Fail(const std::string& where, const std::string& message) {
        error_ = where.empty() ? message : where + ": " + message;
        return false;
    }
    // An absent key succeeds and leaves `out` untouched, which is how the defaults in the structs
    // take effect. A key that is present with the wrong type, null included, is an error.
    bool Number(const nlohmann::json& object, const char* key, float& out, const std::string& where) {
        if (!object.contains(key)) return true;
        const auto& v = object[key];
        if (!v.is_number()) return Fail(where, std::string("\"") + key + "\" must be a number");
        out = v.get<float>();
        return true;
    }
    // Takes only a JSON boolean; 0 and 1 are refused.
    bool Flag(const nlohmann::json& object, const char* key, bool& out, const std::string& where) {
        if (!object.contains(key)) return true;
        const auto& v = object[key];
        if (!v.is_boolean()) return Fail(where, std::string("\"") + key + "\" must be true or false");
        out = v.get<bool>();
        return true;
    }
    // `required` concerns only a missing key. An empty string still passes, so callers that need a
    // real name test for that themselves.
    bool Text(const nlohmann::json& object, const char* key, std::string& out, const std::string& where,
              bool required) {
        if (!object.contains(key)) return required ? Fail(where, std::string("missing \"") + key + "\"") : true;
        const auto& v = object[key];
        if (!v.is_string()) return Fail(where, std::string("\"") + key + "\" must be a string");
        out = v.get<std::string>();
        return true;
    }
    // Hands back a pointer instead of a copy: either into `object`, which must stay alive while
    // the list is read, or to a shared empty array when the key is absent. Callers can therefore
    // loop without a null check.
    bool List(const nlohmann::json& object, const char* key, const nlohmann::json*& out, const std::string& where) {
        static const nlohmann::json kEmpty = nlohmann::json::array();
        out = &kEmpty;
        if (!object.contains(key)) return true;
        if (!object[key].is_array()) return Fail(where, std::string("\"") + key + "\" must be a list");
        out = &object[key];
        return true;
    }

private:
    std::string& error_;
};

// Builds the position part of a message: Entry("states", 2) gives "states[2]".
std::string Entry(const char* list, size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

// Appends to `out` as it goes, which lets the duplicate check search the parameters already
// accepted. A parameter's place in the list becomes the index that conditions and the animator's
// values use.
bool ReadParameters(const nlohmann::json& json, AnimatorController& out, Reader& r) {
    const nlohmann::json* list = nullptr;
    if (!r.List(json, "parameters", list, "")) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& p = (*list)[i];
        std::string where = Entry("parameters", i);
        if (!p.is_object()) return r.Fail(where, "a parameter must be an object");
        AnimatorParameter param;
        std::string type;
        if (!r.Text(p, "name", param.name, where, true) || !r.Text(p, "type", type, where, true)) return false;
        where += " \"" + param.name + "\"";
        if (param.name.empty()) return r.Fail(where, "a parameter needs a name");
        if (out.FindParameter(param.name) >= 0) return r.Fail(where, "parameter defined twice");
        if (type == "bool") {
            param.type = AnimatorParameterType::Bool;
            bool value = false;
            if (!r.Flag(p, "default", value, where)) return false;
            param.defaultValue = value ? 1 : 0;
        } else if (type == "int") {
            param.type = AnimatorParameterType::Int;
            if (p.contains("default")) {
                // The test looks at the JSON number's type, so 2 is accepted and 2.0 is not.
                if (!p["default"].is_number_integer()) return r.Fail(where, "\"default\" must be a whole number");
                param.defaultValue = p["default"].get<int>();
            }
        } else if (type == "trigger") {
            param.type = AnimatorParameterType::Trigger;
            if (p.contains("default")) return r.Fail(where, "a trigger has no default");
        } else {
            return r.Fail(where, "bad parameter type \"" + type + "\" (expected bool, int or trigger)");
        }
        out.parameters.push_back(std::move(param));
    }
    return true;
}

// Fills one track. "path" may be left out and then means the animator's own object; "property" and
// "keys" must be there.
bool ReadTrack(const nlohmann::json& t, AnimationTrack& track, const std::string& where, Reader& r) {
    if (!t.is_object()) return r.Fail(where, "a track must be an object");
    std::string property;
    if (!r.Text(t, "path", track.path, where, false) || !r.Text(t, "property", property, where, true) ||
        !r.Flag(t, "step", track.step, where))
        return false;
    if (!AnimatorController::ParseProperty(property, track.property))
        return r.Fail(where, "unknown property \"" + property + "\" (known: " + KnownProperties() + ")");
    // With at least one key required here, Evaluate's result for an empty track cannot come from a
    // loaded file.
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
        return r.Fail(where, "\"keys\" must be a non-empty list of [time, value]");
    for (size_t k = 0; k < t["keys"].size(); ++k) {
        const auto& key = t["keys"][k];
        const std::string keyWhere = where + " " + Entry("keys", k);
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !(key[1].is_number() || key[1].is_boolean()))
            return r.Fail(keyWhere, "a key must be [time, value]");
        AnimationKey value;
        value.time = key[0].get<float>();
        // Booleans become 1 and 0, on either side of the 0.5 threshold that "active" uses. The
        // conversion applies to any property, not just that one.
        value.value = key[1].is_boolean() ? (key[1].get<bool>() ? 1.0f : 0.0f) : key[1].get<float>();
        // Evaluate searches the keys by bisection and needs them sorted. Equal times are allowed
        // and make a jump: with [0, 0], [1, 0], [1, 5], [2, 5] the value is 0 just before 1 second
        // and 5 from there on.
        if (!track.keys.empty() && value.time < track.keys.back().time)
            return r.Fail(keyWhere, "keys must be in time order");
        track.keys.push_back(value);
    }
    return true;
}

// Reads the states with their tracks. Names must be unique and not empty because transitions,
// "initial" and Play find states by name.
bool ReadStates(const nlohmann::json& json, AnimatorController& out, Reader& r) {
    const nlohmann::json* list = nullptr;
    if (!r.List(json, "states", list, "")) return false;
    if (list->empty()) return r.Fail("", "a controller needs at least one state in \"states\"");
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& s = (*list)[i];
        std::string where = Entry("states", i);
        if (!s.is_object()) return r.Fail(where, "a state must be an object");
        AnimatorState state;
        if (!r.Text(s, "name", state.name, where, true)) return false;
        where += " \"" + state.name + "\"";
        if (state.name.empty()) return r.Fail(where, "a state needs a name");
        // ReadTransitions takes this word in "from" as the wildcard, so a state with that name
        // could never be named there.
        if (state.name == "Any") return r.Fail(where, "\"Any\" names every state in transitions; pick another name");
        if (out.FindState(state.name) >= 0) return r.Fail(where, "state defined twice");
        if (!r.Number(s, "length", state.length, where) || !r.Flag(s, "loop", state.loop, where) ||
            !r.Number(s, "speed", state.speed, where))
            return false;
        // The length is a divisor in normalizedTime and the modulus when a looping state wraps, so
        // zero must not get through.
        if (!(state.length > 0)) return r.Fail(where, "\"length\" must be more than 0");
        // Speed 0 is allowed and holds the state at time 0; a transition out of it with an exit
        // time above 0 then never becomes due.
        if (!(state.speed >= 0)) return r.Fail(where, "\"speed\" must not be negative");
        const nlohmann::json* tracks = nullptr;
        if (!r.List(s, "tracks", tracks, where)) return false;
        for (size_t t = 0; t < tracks->size(); ++t) {
            AnimationTrack track;
            if (!ReadTrack((*tracks)[t], track, where + " " + Entry("tracks", t), r)) return false;
            state.tracks.push_back(std::move(track));
        }
        out.states.push_back(std::move(state));
    }
    return true;
}

// Resolves the parameter name to an index first, because the parameter's type decides which
// operators are legal and whether a "value" is read.
bool ReadCondition(const nlohmann::json& c, const AnimatorController& out, AnimatorCondition& condition,
                   const std::string& where, Reader& r) {
    if (!c.is_object()) return r.Fail(where, "a condition must be an object");
    std::string name, op;
    if (!r.Text(c, "param", name, where, true) || !r.Text(c, "op", op, where, false)) return false;
    condition.parameter = out.FindParameter(name);
    if (condition.parameter < 0) return r.Fail(where, "unknown parameter \"" + name + "\"");
    switch (out.parameters[static_cast<size_t>(condition.parameter)].type) {
        case AnimatorParameterType::Bool:
            // "op" is optional to the reader, but a missing one arrives here as an empty string,
            // matches neither word and is reported.
            if (op == "true")
                condition.op = AnimatorConditionOp::IsTrue;
            else if (op == "false")
                condition.op = AnimatorConditionOp::IsFalse;
            else
                return r.Fail(where, "bool parameter \"" + name + "\" needs \"op\": \"true\" or \"false\"");
            return true;
        case AnimatorParameterType::Int:
            if (op == "==")
                condition.op = AnimatorConditionOp::Equals;
            else if (op == "!=")
                condition.op = AnimatorConditionOp::NotEquals;
            else if (op == ">")
                condition.op = AnimatorConditionOp::Greater;
            else if (op == "<")
                condition.op = AnimatorConditionOp::Less;
            else
                return r.Fail(where, "int parameter \"" + name + "\" needs \"op\": \"==\", \"!=\", \">\" or \"<\"");
            if (!c.contains("value") || !c["value"].is_number_integer())
                return r.Fail(where, "int condition on \"" + name + "\" needs a whole-number \"value\"");
            condition.value = c["value"].get<int>();
            return true;
        case AnimatorParameterType::Trigger:
            // For a trigger the operator carries no information, so it may be left out or spelled
            // "trigger".
            if (!op.empty() && op != "trigger")
                return r.Fail(where, "trigger \"" + name + "\" takes no \"op\" (or \"trigger\")");
            condition.op = AnimatorConditionOp::Trigger;
            return true;
    }
    return true;
}

// Needs the parameters and states in `out` already, since it stores indices into both. The
// transitions are gathered in two lists so that those from any state can be put in front.
bool ReadTransitions(const nlohmann::json& json, AnimatorController& out, Reader& r) {
    const nlohmann::json* list = nullptr;
    if (!r.List(json, "transitions", list, "")) return false;
    std::vector<AnimatorTransition> fromAny, fromState;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& t = (*list)[i];
        const std::string where = Entry("transitions", i);
        if (!t.is_object()) return r.Fail(where, "a transition must be an object");
        AnimatorTransition transition;
        // A transition without "from" keeps this value and so applies in any state.
        std::string from = "Any", to;
        if (!r.Text(t, "from", from, where, false) || !r.Text(t, "to", to, where, true) ||
            !r.Flag(t, "canTransitionToSelf", transition.canTransitionToSelf, where))
            return false;
        if (from == "Any") {
            transition.from = AnimatorTransition::kAnyState;
        } else {
            transition.from = out.FindState(from);
            if (transition.from < 0) return r.Fail(where, "unknown state \"" + from + "\" in \"from\"");
        }
        transition.to = out.FindState(to);
        if (transition.to < 0) return r.Fail(where, "unknown state \"" + to + "\" in \"to\"");
        if (t.contains("exitTime")) {
            // The key's presence turns the exit time on; with "exitTime": 0 the flag is set and
            // the time test passes at once.
            transition.hasExitTime = true;
            if (!r.Number(t, "exitTime", transition.exitTime, where)) return false;
        }
        const nlohmann::json* conditions = nullptr;
        if (!r.List(t, "conditions", conditions, where)) return false;
        for (size_t c = 0; c < conditions->size(); ++c) {
            AnimatorCondition condition;
            if (!ReadCondition((*conditions)[c], out, condition, where + " " + Entry("conditions", c), r)) return false;
            transition.conditions.push_back(condition);
        }
        // With neither, the transition would be due at the first step in its source state, so that
        // state would be left before it could play.
        if (transition.conditions.empty() && !transition.hasExitTime)
            return r.Fail(where, "a transition needs a condition or an \"exitTime\"");
        (transition.from == AnimatorTransition::kAnyState ? fromAny : fromState).push_back(std::move(transition));
    }
    // Order within each group is kept. A file listing A to B, Any to C, A to D is tried as Any to
    // C, A to B, A to D.
    out.transitions = std::move(fromAny);
    for (auto& t : fromState) out.transitions.push_back(std::move(t));
    return true;
}

}  // namespace

// ---- AnimationTrack ----

float AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // These two early returns hold the end values, and they also guarantee that the search below
    // finds a key with another one before it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key later than `time`; the one before it is at or before `time`.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& key) { return t < key.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    // A stepped track keeps the earlier key's value until the next key's time. The second test
    // keeps the divisor below positive.
    if (step || b.time <= a.time) return a.value;
    // With keys [0, 1] and [0.5, 0] at time 0.125 the fraction is 0.125 / 0.5 = 0.25, which gives
    // 0.75.
    return Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// ---- AnimatorController ----

int AnimatorController::FindState(const std::string& name) const {
    // A linear search that returns the first match; the result is the index stored in transitions
    // and in an animator's current state.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Compares the exact spelling, case included. `out` is left unchanged when nothing matches.
bool AnimatorController::ParseProperty(const std::string& name, AnimatedProperty& out) {
    for (auto& [known, property] : kProperties)
        if (name == known) {
            out = property;
            return true;
        }
    return false;
}

// Builds into a local controller and moves it out only after every check has passed, so on failure
// `out` keeps its old contents and only `error` changes.
bool AnimatorController::FromJson(const JsonValue& value, AnimatorController& out, std::string& error) {
    const nlohmann::json& json = value;
    Reader r(error);
    if (!json.is_object()) return r.Fail("", "an animator controller must be a JSON object");
    AnimatorController built;
    // The order is required: transitions look up parameters and states by name in `built`. The
    // first failure stops the chain, so `error` describes that one.
    if (!ReadParameters(json, built, r) || !ReadStates(json, built, r) || !ReadTransitions(json, built, r))
        return false;
    std::string initial;
    if (!r.Text(json, "initial", initial, "", false)) return false;
    // A missing or empty "initial" leaves index 0, the first state.
    if (!initial.empty()) {
        built.initialState = built.FindState(initial);
        if (built.initialState < 0) return r.Fail("", "unknown state \"" + initial + "\" in \"initial\"");
    }
    out = std::move(built);
    return true;
}

// ---- Animator ----

bool Animator::FromJson(const JsonValue& json, AnimatorController& out, std::string& error) {
    return AnimatorController::FromJson(json, out, error);
}

// Clears everything belonging to the old controller before looking at the new one. With a null or
// stateless controller the animator is then idle: no current state, and Step and Evaluate return
// at once.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    current_ = -1;
    stateTime_ = 0;
    targets_.clear();
    posePending_ = false;
    if (!controller_ || controller_->states.empty()) return;
    // Fills one value per parameter in the same order, so a condition's parameter index also works
    // on `values_`. Triggers start at 0 whatever their default says.
    for (auto& p : controller_->parameters)
        values_.push_back(p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue);
    // The clamp matters for controllers filled in by code, whose initial index has not been
    // checked by FromJson.
    EnterState(std::clamp(controller_->initialState, 0, static_cast<int>(controller_->states.size()) - 1));
}

void Animator::Awake() {
    // Nothing is due if no state was entered yet, or if Play has already written the pose. A
    // controller set after this gets its first pose from the next step.
    if (posePending_) Evaluate();
}

// In unscaled mode the `dt` passed in is ignored and the world's unscaled frame time is used
// instead.
void Animator::Update(float dt) { Step(updateMode == UpdateMode::UnscaledTime ? world().time.unscaledDeltaTime : dt); }

void Animator::Step(float dt) {
    if (!controller_ || current_ < 0) return;
    // Negative time counts as 0, so a state never runs backwards. A step of 0.1 seconds at speed 2
    // adds 0.2.
    stateTime_ += std::max(0.0f, dt) * controller_->states[static_cast<size_t>(current_)].speed;
    // Runs before Evaluate so that a state entered in this step shows its time 0 pose in the same
    // step. Time past the exit point is dropped, not carried into the new state.
    TryTransition();
    Evaluate();
}

// The shared lookup behind the parameter accessors. No controller, an unknown name and a wrong
// type all give -1, which setters ignore and getters read as 0 or false.
int Animator::ParameterOfType(const std::string& name, AnimatorParameterType type) const {
    if (!controller_) return -1;
    const int index = controller_->FindParameter(name);
    if (index < 0 || controller_->parameters[static_cast<size_t>(index)].type != type) return -1;
    return index;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = ParameterOfType(name, AnimatorParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = ParameterOfType(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (int i = ParameterOfType(name, AnimatorParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = value;
}

int Animator::GetInteger(const std::string& name) const {
    const int i = ParameterOfType(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}

// A trigger is a flag, not a counter: setting it twice before a transition takes it still allows
// only one.
void Animator::SetTrigger(const std::string& name) {
    if (int i = ParameterOfType(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int i = ParameterOfType(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const int i = ParameterOfType(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

// Enters the state directly, without looking at transitions or conditions. Parameters and set
// triggers stay as they are, and naming the current state restarts it.
bool Animator::Play(const std::string& stateName) {
    if (!controller_) return false;
    const int state = controller_->FindState(stateName);
    if (state < 0) return false;
    EnterState(state);
    Evaluate();
    return true;
}

const std::string& Animator::currentState() const {
    // The function returns a reference, so the "no state" answer needs a string that outlives the
    // call.
    static const std::string kNone;
    return controller_ && current_ >= 0 ? controller_->states[static_cast<size_t>(current_)].name : kNone;
}

float Animator::normalizedTime() const {
    if (!controller_ || current_ < 0) return 0;
    // The divisor is above 0 for controllers read by FromJson. With length 0.5 and state time 1.25
    // this gives 2.5: halfway through the third round.
    return stateTime_ / controller_->states[static_cast<size_t>(current_)].length;
}

// The conditions are joined by "and", and an empty list holds, which lets a transition with only
// an exit time pass. Triggers are just read here; clearing them is left to TryTransition, so a
// transition that fails on another condition does not use them up.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& c : transition.conditions) {
        const int v = values_[static_cast<size_t>(c.parameter)];
        bool holds = false;
        switch (c.op) {
            case AnimatorConditionOp::IsTrue:
                holds = v != 0;
                break;
            case AnimatorConditionOp::IsFalse:
                holds = v == 0;
                break;
            case AnimatorConditionOp::Equals:
                holds = v == c.value;
                break;
            case AnimatorConditionOp::NotEquals:
                holds = v != c.value;
                break;
            case AnimatorConditionOp::Greater:
                holds = v > c.value;
                break;
            case AnimatorConditionOp::Less:
                holds = v < c.value;
                break;
            case AnimatorConditionOp::Trigger:
                holds = v != 0;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Takes the first transition in list order that is due and looks no further, so at most one
// happens per call. The caller must have made sure there is a controller and a current state.
bool Animator::TryTransition() {
    for (const AnimatorTransition& t : controller_->transitions) {
        if (t.from != AnimatorTransition::kAnyState && t.from != current_) continue;
        // A transition from any state into the current one would restart it every step.
        if (t.from == AnimatorTransition::kAnyState && t.to == current_ && !t.canTransitionToSelf) continue;
        // For a transition from any state this measures the state playing now, whichever it is.
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        if (!ConditionsHold(t)) continue;
        // Only the triggers this transition tests are cleared; others stay set for a later step.
        // This must happen before the next attempt, or the same trigger could fire again.
        for (const AnimatorCondition& c : t.conditions)
            if (c.op == AnimatorConditionOp::Trigger) values_[static_cast<size_t>(c.parameter)] = 0;
        EnterState(t.to);
        return true;
    }
    return false;
}

// Does not write anything to the targets itself. The target list gets one empty reference per
// track of the new state, because the old entries belonged to the previous state's tracks.
void Animator::EnterState(int state) {
    current_ = state;
    stateTime_ = 0;
    targets_.assign(controller_->states[static_cast<size_t>(state)].tracks.size(), Ref<GameObject>());
    posePending_ = true;
}

// `track` indexes the current state's tracks and `targets_` alike. Returns null while the path
// leads to no object; that track is then skipped and looked up again at the next evaluation.
GameObject* Animator::TargetOf(int track) {
    Ref<GameObject>& target = targets_[static_cast<size_t>(track)];
    // Resolved again whenever it reads empty: the child may be created (or re-created) after the animator.
    if (!target) {
        const auto& path = controller_->states[static_cast<size_t>(current_)].tracks[static_cast<size_t>(track)].path;
        target = ResolvePath(world(), &gameObject(), path);
    }
    return target.get();
}

void Animator::Evaluate() {
    if (!controller_ || current_ < 0) return;
    // Cleared here so that an Awake coming after this pass does not write the pose a second time.
    posePending_ = false;
    const AnimatorState& state = controller_->states[static_cast<size_t>(current_)];
    // At state time 1.25 and length 0.5 a looping state reads its tracks at 0.25, while a one-shot
    // state stays at 0.5. `stateTime_` itself is not wrapped, so normalizedTime can count the
    // rounds.
    const float clipTime = state.loop ? std::fmod(stateTime_, state.length) : std::min(stateTime_, state.length);
    // A track may switch off the animator's own object; the state in hand stays valid for the rest of the pass.
    const int playing = current_;
    // Ends the pass if a write leads to a different state being entered, since `targets_` then
    // matches that state's tracks and not the ones in `state`.
    for (size_t i = 0; i < state.tracks.size() && current_ == playing; ++i) {
        GameObject* target = TargetOf(static_cast<int>(i));
        if (target && !target->IsDestroying())
            Apply(*target, state.tracks[i].property, state.tracks[i].Evaluate(clipTime));
    }
}

namespace {
// Animation controllers live in assets/Animations/<name>.json, shared by every animator that plays them.
std::shared_ptr<const AnimatorController> LoadController(const std::string& name, std::string& error) {
    // Holds a shared pointer for each loaded controller, so they live until the program ends and a
    // file changed after loading is not read again.
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    const std::string relative = "Animations/" + name + ".json";
    const std::string key = Resources::PathOf(relative);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    LoadError loadError;
    nlohmann::json document;
    // Failures return before anything is cached, so a later request for the same name tries the
    // file again.
    if (!Resources::Json(relative, document, &loadError)) {
        error = loadError.ToString();
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    if (!AnimatorController::FromJson(document, *controller, error)) {
        // FromJson names only the entry at fault, so the file's path is put in front to show which
        // document it is in.
        error = key + ": " + error;
        return nullptr;
    }
    return cache[key] = controller;
}
}  // namespace

void Animator::Register() {
    Registry::Get()
        .Register<Animator>(kTypeName)
        .Enum("updateMode", &Animator::updateMode,
              {{"Normal", static_cast<int>(Animator::UpdateMode::Normal)},
               {"UnscaledTime", static_cast<int>(Animator::UpdateMode::UnscaledTime)}})
        .Custom("controller", [](Animator& a, const nlohmann::json& j, FieldContext&, std::string& err) {
            // The comma stores the message and then returns false from the same statement.
            if (!j.is_string()) return err = "expected an animation name", false;
            auto controller = LoadController(j.get<std::string>(), err);
            // On a failed load the animator keeps the controller it had, and `err` already holds
            // the reason.
            if (!controller) return false;
            a.SetController(controller);
            return true;
        });
}

}  // namespace engine
