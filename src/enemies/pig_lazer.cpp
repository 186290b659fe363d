/*
 * Handles what enters a laser segment and animates its line. The trigger acts on the player and on
 * shift bullets, while Update changes only the line's width and colours.
 */
#include "enemies/pig_lazer.h"

#include <cmath>

#include "engine/line_renderer.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"

namespace swapshot {

void PigLazer::Register() { engine::Registry::Get().Register<PigLazer>(kTypeName).Base<StageObject>(); }

void PigLazer::OnTriggerEnter(engine::Collider2D& other) {
    engine::GameObject& entering = other.gameObject();
    // The entering object needs only the tag: the Player component is taken from the object the
    // world finds by that tag.
    if (entering.tag == tags::kPlayer)
        if (engine::GameObject* found = world().FindWithTag(tags::kPlayer))
            if (auto* player = found->GetComponent<Player>()) player->TakeDamage(10000);
    if (auto* so = entering.GetComponent<StageObject>(); so && so->sotype == SOType::ShiftBullet) so->Die();
}

void PigLazer::Update(float dt) {
    // The lookup is repeated each frame until a line renderer turns up, then kept.
    if (!line) {
        auto lines = gameObject().GetComponentsInChildren<engine::LineRenderer>();
        if (lines.empty()) return;
        line = lines.front();
    }
    // The beam flickers in width and brightness on real time, so it stays alive while the world is frozen.
    phase += world().time.unscaledDeltaTime * 14.0f;
    // Stays within 0 to 1, so the width runs from 0.12 to 0.18.
    const float wave = 0.5f + 0.5f * std::sin(phase);
    line->startWidth = line->endWidth = 0.12f + 0.06f * wave;
    line->startColor = {1.0f, 0.15f + 0.25f * wave, 0.1f + 0.2f * wave, 1.0f};
    // Uses 1 - wave, so one end brightens as the other dims.
    line->endColor = {1.0f, 0.15f + 0.25f * (1 - wave), 0.1f + 0.2f * (1 - wave), 1.0f};
}

}  // namespace swapshot
