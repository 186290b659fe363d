/*
 * Runs the player's cycle of tap, shot and swap. Fire sends out a bullet, whose hit calls Shift;
 * Shift stops world time, and Update then calls Move each frame until both objects have changed
 * places. isShifting guards the whole glide: it blocks new shots, a second shift and damage. A tap
 * in the type-ahead window is stored and shot by Move on arrival.
 */
#include "objects/player.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/player_hooks.h"
#include "objects/shift_bullet.h"
#include "objects/so_manager.h"
#include "sound/se_player.h"

namespace swapshot {

void Player::Register() {
    engine::Registry::Get()
        .Register<Player>(kTypeName)
        .Base<StageObject>()
        .Field("preDieEffect", &Player::preDieEffect)
        .Field("preShiftingPlayer", &Player::preShiftingPlayer)
        .Field("preShiftingTarget", &Player::preShiftingTarget)
        .Field("preShiftBullet", &Player::preShiftBullet)
        .Field("canFire", &Player::canFire);
}

namespace {
void SetSimulated(engine::GameObject* o, bool on) {
    if (!o) return;
    if (auto* body = o->GetComponent<engine::Rigidbody2D>()) body->SetSimulated(on);
}

// Returns null for an empty reference or an unknown template, so callers check the result before
// using it.
engine::GameObject* Spawn(const engine::TemplateRef& ref, engine::Vec3 at, engine::GameObject* parent) {
    if (ref.empty()) return nullptr;
    const engine::ObjectTemplate* tmpl = engine::Resources::Template(ref.name);
    return tmpl ? engine::Instantiate(*tmpl, at, 0, parent) : nullptr;
}
}  // namespace

void Player::Init() {
    StageObject::Init();
    HP = 1;
    parParticle = world().Find("Particle");
    thisAnim = gameObject().GetComponent<engine::Animator>();
}

void Player::Update(float dt) {
    // Repeated every frame because the end of a shift in Move switches the physics back on.
    if (isInvulnerable) SetSimulated(&gameObject(), false);
    TimeFromFire_ += dt;
    TimeFromEmote_ += dt;
    ApplyEmoteRule();
    if (isShifting) Move();
}

void Player::ApplyEmoteRule() {
    // An emote plays 10 to 12 seconds after the last shot. The emote clock is held at 0 until the
    // fire clock reaches 10, so its own window comes at about 20 to 22 seconds; passing 12 then
    // resets it, and the emote returns about every 12 seconds until the next shot.
    const bool inWindow = (TimeFromFire_ > 10 && TimeFromFire_ < 12) || (TimeFromEmote_ > 10 && TimeFromEmote_ < 12);
    if (engine::Animator* anim = thisAnim.get()) {
        if (inWindow) {
            // Picked only while the value is 0, so one emote lasts for the whole window instead of
            // changing each frame.
            if (anim->GetInteger("Emote") == 0) anim->SetInteger("Emote", engine::Random::Range(1, 3));
        } else {
            anim->SetInteger("Emote", 0);
        }
    }
    if (TimeFromFire_ < 10 || TimeFromEmote_ > 12) TimeFromEmote_ = 0;
}

engine::GameObject* Player::ItemsContainer() {
    if (engine::GameObject* items = world().Find("Items")) return items;
    // Without the container a bullet in flight could not be found, and taps would fire again and again.
    return world().CreateObject("Items");
}

void Player::Fire() {
    if (!gameObject().activeInHierarchy() || isDead()) return;
    if (!canFire) return;
    // One bullet at a time: Shoot puts bullets under "Items", so one still in flight is found
    // here.
    if (SOManager::FindStageObject(world().Find("Items"), SOType::ShiftBullet, nullptr)) return;
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    const engine::Vec3 tap = camera->ScreenToWorldPoint(world().input.pointer, 10);
    const engine::Vec3 here = gameObject().position();
    const engine::Vec2 direction = engine::Vec2{tap.x - here.x, tap.y - here.y}.Normalized();
    // This comes before the isShifting test, which would otherwise drop the tap. A later tap in
    // the window replaces the position, but the count stays at 1, so one shot at most follows the
    // shift.
    if (duringTypeAhead_) {
        TypeAheadTapPos_ = tap;
        if (TypeAheadCount_ <= 0) ++TypeAheadCount_;
    }
    if (isShifting) return;
    Shoot(direction);
}

void Player::Shoot(engine::Vec2 direction) {
    const engine::Vec3 here = gameObject().position();
    engine::GameObject* bullet = Spawn(preShiftBullet, {here.x, here.y, 0}, ItemsContainer());
    if (bullet)
        if (auto* shot = bullet->GetComponent<ShiftBullet>()) shot->Fire(direction);
    TimeFromFire_ = 0;
    if (engine::GameObject* controller = GC.get())
        if (auto* counter = controller->GetComponent<ShotCounter>()) counter->CountShot();
    SEPlayer::PlaySE("bullet");
}

// The tap is kept as a world point, so the direction is worked out afresh: a tap at (5, 0) with
// the player now at (5, -3) shoots straight up.
void Player::TypeAheadFire() {
    const engine::Vec3 here = gameObject().position();
    Shoot(engine::Vec2{TypeAheadTapPos_.x - here.x, TypeAheadTapPos_.y - here.y}.Normalized());
    --TypeAheadCount_;
}

engine::Sequence Player::TypeAheadWindow() {
    co_await engine::Wait(startTime);
    duringTypeAhead_ = true;
    co_await engine::Wait(endTime - startTime);
    duringTypeAhead_ = false;
}

void Player::Shift(engine::GameObject* obj) {
    // A bullet can report several contacts in one step; the first shiftable one starts the swap
    // and the rest are ignored here.
    if (isShifting || !obj) return;
    objShiftTarget = obj;
    // Both starting places are kept for the whole glide: each is the other object's destination in
    // Move.
    FirstPlayerPos = gameObject().position().xy();
    FirstTargetPos = obj->position().xy();
    if (auto* so = obj->GetComponent<StageObject>()) so->OnShiftStart();
    engine::GameObject* particles = parParticle.get();
    objShiftingPlayerParticle = Spawn(preShiftingPlayer, {0, 0, 0}, particles);
    objShiftingTargetParticle = Spawn(preShiftingTarget, {0, 0, 0}, particles);
    SetSimulated(&gameObject(), false);
    SetSimulated(obj, false);
    StartSequence(TypeAheadWindow());
    world().time.timeScale = 0;
    SEPlayer::PlaySE("shift");
    isShifting = true;
}

// Each step covers a fraction of the remaining way, so the glide slows as it nears the end: with 5
// units left and a frame of 0.02 s, k is 0.08 and the step 0.4. The target takes the same step in
// reverse, which keeps the two in mirror image.
void Player::Move() {
    engine::GameObject* target = objShiftTarget.get();
    // The glide reads real frame time, which the world clamps, so a stalled frame never overshoots.
    const float dt = world().time.unscaledDeltaTime;
    const engine::Vec2 P = gameObject().position().xy();
    // If the target has been destroyed, its starting point for the player stands in, so dy is 0
    // and the glide can still finish.
    const engine::Vec2 T = target ? target->position().xy() : FirstPlayerPos;
    const float k = std::min(1.0f, SHIFTSPEED * dt);
    const engine::Vec2 step = (FirstTargetPos - P) * k;
    const engine::Vec3 pp = gameObject().position();
    gameObject().SetPosition({pp.x + step.x, pp.y + step.y, pp.z});
    if (target) {
        const engine::Vec3 tp = target->position();
        target->SetPosition({tp.x - step.x, tp.y - step.y, tp.z});
    }
    if (auto* fx = objShiftingPlayerParticle.get()) fx->SetPosition({P.x, P.y, 0});
    if (auto* fx = objShiftingTargetParticle.get()) fx->SetPosition({T.x, T.y, 0});
    const float dx = std::fabs(P.x - FirstTargetPos.x), dy = std::fabs(T.y - FirstPlayerPos.y);
    // Runs on every step within this distance, so the follower is told repeatedly, and from the
    // first frame when the swap is short.
    if (dx < 3 && dy < 3)
        if (engine::Camera* camera = world().mainCamera())
            if (auto* follower = camera->gameObject().GetComponent<ShiftFollower>()) follower->OnShiftArriving();
    // The shrinking steps would not land exactly, so the last bit is closed by setting both
    // positions outright.
    if (dx < 0.05f && dy < 0.05f) {
        gameObject().SetPosition({FirstTargetPos.x, FirstTargetPos.y, 0});
        if (target) target->SetPosition({FirstPlayerPos.x, FirstPlayerPos.y, 0});
        SetSimulated(&gameObject(), true);
        SetSimulated(target, true);
        world().time.timeScale = 1;
        // Fired after the snap and the restored time scale, so the bullet leaves from the new
        // place.
        if (TypeAheadCount_ > 0) TypeAheadFire();
        duringTypeAhead_ = false;
        isShifting = false;
        if (target)
            if (auto* so = target->GetComponent<StageObject>()) so->OnShiftEnd();
    }
}

void Player::TakeDamage(int damage) {
    // Hits during a shift are dropped, not saved up for its end.
    if (isShifting) return;
    HP -= damage;
    if (HP <= 0) {
        CharacterDie();
        if (engine::GameObject* controller = GC.get())
            if (auto* restarter = controller->GetComponent<StageRestarter>()) restarter->Reset(0.5f);
    }
}

void Player::CharacterDie() {
    SEPlayer::PlaySE("gameover");
    const int count = engine::Prefs().GetInt("DieCount", 0) + 1;
    engine::Prefs().SetInt("DieCount", count);
    engine::Log::Write("DieCount: " + std::to_string(count));
    // The effect goes under the parent, since a child of the deactivated player would be inactive
    // too.
    gameObject().SetActive(false);
    const engine::Vec3 here = gameObject().position();
    Spawn(preDieEffect, {here.x, here.y, here.z}, gameObject().parent());
}

}  // namespace swapshot
