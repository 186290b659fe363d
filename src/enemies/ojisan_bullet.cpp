/*
 * Delays a bullet's launch through SOstate: DelayFire marks the wait and then its end, and Update
 * fires and sets the final state. The sequence only changes the state; the force is applied in
 * Update, where the body can be checked each frame.
 */
#include "enemies/ojisan_bullet.h"

#include <cmath>

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void OjisanBullet::Register() {
    engine::Registry::Get().Register<OjisanBullet>(kTypeName).Base<Bullet>().Field("DELAY", &OjisanBullet::DELAY);
}

void OjisanBullet::Start() {
    Bullet::Init();
    body = gameObject().GetComponent<engine::Rigidbody2D>();
    tell = gameObject().FindChild("Tell");
    StartSequence(DelayFire());
}

engine::Sequence OjisanBullet::DelayFire() {
    SOstate = "WiatingForDelay";
    launchAt = world().time.time + DELAY;
    co_await engine::Wait(DELAY);
    SOstate = "WaitingForFire";
}

void OjisanBullet::Update(float dt) {
    Bullet::Update(dt);
    engine::Rigidbody2D* body = this->body.get();
    // While the body is not simulated the state stays as it is, so the launch is tried again next
    // frame.
    if (SOstate == "WaitingForFire" && body && body->simulated()) {
        body->AddForce(engine::Vec2{-1, 0} * static_cast<float>(SPEED));
        SOstate = "hasFired";
    }
    // While it waits its ring closes in on it: the launch comes when the ring meets the bullet.
    if (engine::GameObject* tell = this->tell.get()) {
        const bool waiting = SOstate != "hasFired";
        if (tell->activeSelf() != waiting) tell->SetActive(waiting);
        if (waiting && DELAY > 0) {
            // The clamp holds the ring at scale 1 when a launch is overdue. With DELAY 2 and 0.5 s
            // to go, left is 0.25 and the scale 1.375.
            const float left = std::clamp(static_cast<float>((launchAt - world().time.time) / DELAY), 0.0f, 1.0f);
            const float s = 1.0f + 1.5f * left;
            tell->SetLocalScale({s, s, 1});
        }
    }
}

}  // namespace swapshot
