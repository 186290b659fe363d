/*
 * Sets up a stage hole's look and, when the player flies in, makes its stage current and loads the
 * play scene after a delay. Init and OnTriggerEnter both branch on whether `play` is set: with it,
 * the hole uses its own callback, plate and record name; without it, StageID and the stored
 * progress decide. Init reads these fields, so they have to be filled in before it runs.
 */
#include "menus/stage_select_hole.h"

#include "engine/particles.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "play/stage_record.h"
#include "sound/bgm_player.h"
#include "stagecode/data_manager.h"

namespace swapshot {

void StageSelectHole::Register() {
    engine::Registry::Get()
        .Register<StageSelectHole>(kTypeName)
        .Base<Item>()
        .Field("preCountBall", &StageSelectHole::preCountBall)
        .Field("LoadSceneName", &StageSelectHole::LoadSceneName)
        .Field("StageID", &StageSelectHole::StageID)
        .Field("isBoss", &StageSelectHole::isBoss);
}

void StageSelectHole::Init() {
    Item::Init();
    ScreenPanel = world().Find("ScreenPanel");
    if (play) {
        // A stored shot count is what marks such a stage as cleared.
        if (StageRecord::FewestShots(recordName))
            for (auto* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
                ps->SetStartColor({0, 0.6f, 0, 0.6f});
        if (engine::GameObject* label = gameObject().FindChild("Label"))
            if (auto* text = label->GetComponent<engine::TextRenderer>()) {
                text->text = plate;
                text->localized = false;  // the author's own name, never a translated word
            }
        // Leaving here skips the counting balls and the progress lock, which both depend on
        // StageID.
        return;
    }
    StartSequence(CountBalls());
    const int p = DataManager::LoadProgress();
    if (StageID > p) {
        gameObject().SetActive(false);
        return;
    }
    auto particles = gameObject().GetComponentsInChildren<engine::ParticleSystem>(true);
    for (auto* ps : particles) {
        // With progress 23, hole 22 turns green and 23 keeps its template colour; a boss hole is
        // red in either case.
        if (StageID < p && !isBoss) ps->SetStartColor({0, 0.6f, 0, 0.6f});
        if (isBoss) ps->SetStartColor({0.78431374f, 0, 0, 0.50980395f});
    }
    // The hole's name plate: set-stage, as the player knows the stages.
    if (engine::GameObject* label = gameObject().FindChild("Label"))
        if (auto* text = label->GetComponent<engine::TextRenderer>())
            text->text = std::to_string(StageID / 10) + "-" + std::to_string(StageID % 10);
}

engine::Sequence StageSelectHole::CountBalls() {
    const int count = StageID % 10;
    const engine::ObjectTemplate* ball =
        preCountBall.empty() ? nullptr : engine::Resources::Template(preCountBall.name);
    // Spreads the balls over four seconds, the first at once: stage 23 gives 3 balls about 1.33
    // seconds apart. For a units digit of 0 the loop never runs, so the division never sees zero.
    for (int i = 0; i < count; ++i) {
        if (ball) engine::Instantiate(*ball, &gameObject());
        co_await engine::Wait(4.0f / static_cast<float>(count));
    }
}

void StageSelectHole::OnTriggerEnter(engine::Collider2D& other) {
    if (!FirstPlayerEntry(other)) return;
    // The stage must be current before the scene loads; a refusal ends here, with the music still
    // playing and no load started.
    if (play ? !play() : !DataManager::SetPlayStageData(StageID)) return;
    BGMPlayer::FadeoutBGM(0.01f);
    if (!play) engine::Prefs().SetInt("LastPlayStage", StageID);
    StartSequence(MoveScene());
}

engine::Sequence StageSelectHole::MoveScene() {
    co_await engine::Wait(MoveSceneDelay);
    world().LoadScene(LoadSceneName);
}

}  // namespace swapshot
