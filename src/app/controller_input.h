#pragma once
// Play without a pointer. A game controller's left stick or d-pad, or the arrow keys and WASD, aim from the
// player; A, the right trigger, Space or Enter fire. The aim reaches the game as the pointer held at the aimed
// point (so the aim line shows) and tapped there to fire, so every world that a tap plays (stages, the title
// and stage-select worlds) plays the same way. The controller's other buttons become the keys the screens
// already know: Start and B are Escape (pause, back), the d-pad is the arrow keys and A is Enter on panels.
// The prompts ("TAP", "Tap to continue") name the device the player used last.
#include "engine/math.h"

union SDL_Event;

namespace engine {
class World;
struct Input;
}  // namespace engine

namespace swapshot {

/// A window's controller event into `input`: a controller plugged in is opened, one pulled out is closed and
/// what it held is let go; its buttons and axes arrive by SDL's names.
void ControllerEvent(const SDL_Event& event, engine::Input& input);

class ControllerInput {
public:
    /// Turns this frame's controller and aiming keys into `world`'s input, after the frame's events are in and
    /// before the frame runs. `panelOpen`: a panel takes the keys (no aiming, no shots). `seconds`: the frame's
    /// unscaled time, for turning. `debug`: Space is the debug pause, not a shot.
    void Apply(engine::World& world, bool panelOpen, float seconds, bool debug);
    /// The aim in degrees, anticlockwise from the right.
    float angle() const { return angle_; }

    /// Turning speed of the aiming keys, degrees a second, and with Shift held (fine aim).
    static constexpr float kTurnSpeed = 120, kFineTurnSpeed = 20;
    /// How far from the player the aimed point lies, in world units.
    static constexpr float kAimReach = 2.5f;

private:
    void Translate(engine::World& world, bool panelOpen, float seconds, bool debug);

    float angle_ = 0;
    bool aiming_ = false;       // the pointer is held at the aimed point
    bool triggerDown_ = false;  // the right trigger is past half way
    bool pointerUsed_ = false;  // the pointer has aimed in this run (the keys then start from its aim)
};

}  // namespace swapshot
