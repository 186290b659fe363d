#include "camera/move_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"

namespace swapshot {

namespace {
// True until the first visit to the title has started its look; lasts the run.
struct TitleLook {
    bool firstTitleScene = true;
};
bool& firstTitleScene() { return engine::RunState<TitleLook>().firstTitleScene; }
}  // namespace

void MoveCamera::Register() { engine::Registry::Get().Register<MoveCamera>(kTypeName); }

void MoveCamera::Init() {
    if (world().activeSceneName() == "Title" && firstTitleScene()) {
        cstate = CameraState::LookTitle;
        firstTitleScene() = false;
    }
    objCamera = world().FindWithTag(tags::kMainCamera);
    objPlayer = world().FindWithTag(tags::kPlayer);
    cmpPlayer = objPlayer ? objPlayer->GetComponent<Player>() : nullptr;
    for (engine::GameObject* o : world().FindGameObjectsWithTag(tags::kUnshiftableItem))
        if (auto* so = o->GetComponent<StageObject>(); so && so->sotype == SOType::ClearHole) objClearHole = o;
    if (engine::GameObject* hole = objClearHole.get())
        gameObject().SetPosition({hole->position().x, hole->position().y, -10});
}

void MoveCamera::SetState(CameraState state) {
    switch (state) {
        case CameraState::Stay:
            cstate = CameraState::Stay;
            break;
        case CameraState::LookClearHole:
            // Holds still for 0.3 s first. Until the sequence resumes, holdsFire is not set by
            // this look, so a tap in that time does not count as skipping it.
            cstate = CameraState::Stay;
            StartSequence(DelayedState(0.3f, CameraState::LookClearHole));
            break;
        case CameraState::TracePlayer:
            cstate = CameraState::TracePlayer;
            break;
        case CameraState::GoToTarget:
            cstate = CameraState::GoToTarget;
            break;
        // LookTitle and LookTitleMove end up here: Init and TitleDelay write them to cstate
        // directly.
        default:
            break;
    }
}

engine::Sequence MoveCamera::DelayedState(float delay, CameraState state) {
    co_await engine::Wait(delay);
    if (Player* player = cmpPlayer.get()) player->canFire = false;
    holdsFire = true;
    cstate = state;
}

engine::Sequence MoveCamera::TitleDelay(float delay) {
    co_await engine::Wait(delay);
    cstate = CameraState::LookTitleMove;
}

// Without a player this is the camera's own position, so a glide or the opening look finds no
// distance left and ends in Stay.
engine::Vec3 MoveCamera::PlayerPoint() const {
    engine::GameObject* player = objPlayer.get();
    if (!player) return gameObject().position();
    return {player->position().x, player->position().y, -10};
}

void MoveCamera::GlideToPlayer(float dt, float rate) {
    const engine::Vec3 target = PlayerPoint();
    const engine::Vec3 at = gameObject().position();
    // Covers a share of the remaining distance, so the glide slows as it nears: at rate 3 and 0.02
    // s a step takes 6 % of it.
    const engine::Vec3 next = at + (target - at) * (dt * rate);
    gameObject().SetPosition(next);
    if (std::fabs(next.x - target.x) < 0.1f && std::fabs(next.y - target.y) < 0.1f) {
        // A glide that took over the opening look ends it: the camera is on the player.
        ReleaseFire();
        SetState(CameraState::Stay);
    }
}

void MoveCamera::ReleaseFire() {
    // Glides also end outside the opening look; this test keeps them from enabling fire that other
    // code has switched off.
    if (!holdsFire) return;
    holdsFire = false;
    if (Player* p = cmpPlayer.get()) p->canFire = true;
}

void MoveCamera::Update(float) {
    const float dt = world().time.unscaledDeltaTime;
    const engine::Input& input = world().input;
    // A tap during the opening look ends it: the camera is on the player at once, and firing comes back
    // once that tap is over, so the tap itself fires nothing.
    if (holdsFire && cstate == CameraState::LookClearHole && input.pointerPressed && !input.pointerOverUI) {
        // Only the picture jumps here. holdsFire stays set, and lookSkipped_ carries the wait for
        // the tap's end into later frames.
        gameObject().SetPosition(PlayerPoint());
        cstate = CameraState::Stay;
        lookSkipped_ = true;
    }
    // A frame that reports the release still belongs to the tap, so fire returns on a later one.
    if (lookSkipped_ && !input.pointerHeld && !input.pointerReleased) {
        lookSkipped_ = false;
        ReleaseFire();
    }
    switch (cstate) {
        case CameraState::Stay:
            break;
        case CameraState::LookClearHole: {
            engine::GameObject* hole = objClearHole.get();
            engine::GameObject* player = objPlayer.get();
            // Taken from hole to player, not from the camera, so the speed does not fall as the
            // camera closes in: 20 units apart gives 5 + 2 = 7 units per second. If either object
            // is gone, d is 0.
            const float d = hole && player ? engine::Distance(hole->position(), player->position()) : 0.0f;
            const engine::Vec3 target = PlayerPoint();
            const engine::Vec3 at = gameObject().position();
            const engine::Vec3 toward = (target - at).Normalized();
            // Never past the player: a slow frame would otherwise swing the camera back and forth.
            const float stepLength = std::min(dt * (5 + 0.1f * d), engine::Distance(at, target));
            gameObject().SetPosition(at + toward * stepLength);
            if (engine::Distance(gameObject().position(), target) < 0.2f) {
                ReleaseFire();
                SetState(CameraState::Stay);
            }
            break;
        }
        case CameraState::TracePlayer: {
            engine::GameObject* player = objPlayer.get();
            // Tested before the move, so it compares the player's x with where the camera was left
            // earlier; the position is still set once more in the frame that ends the tracing.
            if (player && player->position().x == gameObject().position().x) SetState(CameraState::Stay);
            gameObject().SetPosition(PlayerPoint());
            break;
        }
        case CameraState::GoToTarget:
            GlideToPlayer(dt, 3);
            break;
        case CameraState::LookTitle:
            StartSequence(TitleDelay(1));
            break;
        case CameraState::LookTitleMove:
            GlideToPlayer(dt, 1);
            break;
    }
}

}  // namespace swapshot
