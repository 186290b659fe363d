#pragma once
// An Ojisan's bullet: it sits where it was made for DELAY seconds, then launches itself left, once. A shift
// with it holds the launch until the shift is over.
#include "enemies/bullet.h"

namespace engine {
class Rigidbody2D;
}

namespace swapshot {

class OjisanBullet : public Bullet {
public:
    // Template-set values.
    float DELAY = 0;

    static constexpr const char* kTypeName = "OjisanBullet";
    const char* TypeName() const override { return kTypeName; }
    /// Its own start hook: the bullet's Init, then DelayFire.
    void Start() override;
    /// The launch, on the first frame it is due with the body simulated; the tell while it waits.
    void Update(float dt) override;

    static void Register();

private:
    engine::Sequence DelayFire();
    double launchAt = 0;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::GameObject> tell;
};

}  // namespace swapshot
