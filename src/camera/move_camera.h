#pragma once
// The main camera's state machine: shows the clear hole at a stage's start and travels to the player
// (blocking fire meanwhile), glides after the player during a shift, and holds still otherwise.
#include "engine/object.h"
#include "objects/player_hooks.h"

namespace swapshot {

class Player;

enum class CameraState : int {
    Stay = 0,
    LookClearHole = 1,
    TracePlayer = 2,
    GoToTarget = 3,
    LookTitle = 4,
    LookTitleMove = 5
};

class MoveCamera : public engine::Component, public ShiftFollower {
public:
    static constexpr const char* kTypeName = "MoveCamera";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Runs Init.
    void Start() override { Init(); }
    /// One step of the current state on unscaled time (a tap during the opening look cuts it short).
    void Update(float dt) override;

    /// Finds the player and the clear hole, and starts the title's opening look on the run's first title visit.
    void Init();
    /// Requests a state (Stay, LookClearHole, TracePlayer, GoToTarget; others are ignored).
    void SetState(CameraState state);
    /// The current state.
    CameraState GetStats() const { return cstate; }
    /// A shift nears its end: glide to the player (GoToTarget).
    void OnShiftArriving() override { SetState(CameraState::GoToTarget); }

private:
    engine::Sequence DelayedState(float delay, CameraState state);
    engine::Sequence TitleDelay(float delay);
    void GlideToPlayer(float dt, float rate);
    engine::Vec3 PlayerPoint() const;
    /// Gives the player's fire back if the opening look held it.
    void ReleaseFire();

    engine::Ref<engine::GameObject> objPlayer;
    engine::Ref<engine::GameObject> objCamera;
    CameraState cstate = CameraState::TracePlayer;
    bool lookSkipped_ = false;  // the opening look was cut short by a tap still under way
    engine::Ref<engine::GameObject> objClearHole;
    engine::Ref<Player> cmpPlayer;
    /// The opening look has taken the player's fire and not yet given it back.
    bool holdsFire = false;
};

}  // namespace swapshot
