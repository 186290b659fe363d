/*
 * Logs the player's landing on the stand, judged by the contact normal rounded to whole numbers so
 * that a slightly tilted hit still counts.
 */
#include "play/clear_stand.h"

#include <cmath>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "objects/tags.h"

namespace swapshot {

void ClearStand::Register() { engine::Registry::Get().Register<ClearStand>(kTypeName).Base<Item>(); }

namespace {
// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Other values
// go to the nearest whole number.
float RoundHalfEven(float x) {
    const float whole = std::trunc(x);
    const float fraction = x - whole;
    if (x >= 0) {
        if (fraction == 0.5f) return std::fmod(whole, 2.0f) == 0 ? whole : whole + 1;
        return std::floor(x + 0.5f);
    }
    if (fraction == -0.5f) return std::fmod(whole, 2.0f) == 0 ? whole : whole - 1;
    return std::ceil(x - 0.5f);
}
}  // namespace

engine::Vec2 Maths::RoundVector(engine::Vec2 v) { return {RoundHalfEven(v.x), RoundHalfEven(v.y)}; }

void ClearStand::OnCollisionEnter(const engine::Collision& collision) {
    for (size_t i = 0; i < collision.contacts.size(); ++i) {
        const engine::Vec2 n = Maths::RoundVector(collision.normal);
        // A normal of (0.3, -0.9) rounds to (0, -1) and counts as a landing; (0.9, -0.3) rounds to
        // (1, 0) and does not.
        if (n == engine::Vec2{0, -1} && collision.gameObject && collision.gameObject->tag == tags::kPlayer) {
            engine::Log::Write("Clear");
            break;
        }
    }
}

}  // namespace swapshot
