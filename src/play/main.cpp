/*
 * Prepares a stage as its scene loads and later leaves it by a timed sequence. Awake and Start set
 * up the card, the player reference, the attempt's record and the camera. Reset and LoadMenu both
 * remove the shift bullets first, then start a sequence that waits and loads a scene: the active
 * one again, or the title. Update reads the debug keys and passes the chosen template to
 * SpawnObject.
 */
#include "play/main.h"

#include "camera/look_around.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/tags.h"
#include "play/stage_card.h"
#include "play/stage_record.h"
#include "sound/bgm_player.h"
#include "stagecode/data_manager.h"

namespace swapshot {

namespace {
// Held in the run's state instead of a static, and off until SetDebugControls turns it on.
struct DebugControls {
    bool on = false;
};
}  // namespace

void Main::SetDebugControls(bool on) { engine::RunState<DebugControls>().on = on; }
bool Main::DebugControlsOn() { return engine::RunState<DebugControls>().on; }

void Main::Register() {
    engine::Registry::Get()
        .Register<Main>(kTypeName)
        .Field("Objects", &Main::Objects)
        .Field("EnemiesParent", &Main::EnemiesParent)
        .Field("ScreenPanel", &Main::ScreenPanel)
        .Field("preLoadMenuHole", &Main::preLoadMenuHole);
}

void Main::Awake() {
    const OwnStage* own = DataManager::GetPlayOwnStage();
    // An own stage gets a card even when the stage number is 0; with neither, or in another scene,
    // no card is made.
    if (world().activeSceneName() == "DecodeStage" && (DataManager::GetPlayStageData() > 0 || own)) {
        engine::GameObject* card = world().CreateObject("StageCard", &gameObject());
        auto* shown = card->AddComponent<StageCard>();
        shown->StageID = DataManager::GetPlayStageData();
        if (own) {
            shown->title = own->title;
            shown->subtitle = own->subtitle;
        }
    }
}

void Main::Start() {
    objPlayer = world().FindWithTag(tags::kPlayer);
    cmpPlayer = objPlayer ? objPlayer->GetComponent<Player>() : nullptr;
    StageRecord::BeginAttempt(world().time.time);
    // A camera that already carries a LookAround keeps it, so no second one is added here.
    if (engine::Camera* camera = world().mainCamera(); camera && !camera->gameObject().GetComponent<LookAround>())
        camera->gameObject().AddComponent<LookAround>();
}

void Main::RemoveShiftBullets() {
    // The tag alone is not enough: the sotype check spares other objects that carry it.
    for (engine::GameObject* o : world().FindGameObjectsWithTag(tags::kUnshiftableItem))
        if (auto* so = o->GetComponent<StageObject>(); so && so->sotype == SOType::ShiftBullet) so->Die();
}

void Main::Reset(float WaitTime) {
    RemoveShiftBullets();
    StartSequence(ResetSequence(WaitTime));
    FadeIn();
}

engine::Sequence Main::ResetSequence(float WaitTime) {
    world().time.timeScale = 0.35f;
    BGMPlayer::FadeoutBGM(0.009f);
    co_await engine::Wait(WaitTime);
    // Slow motion ends before the reload; nothing else here sets the scale back to 1.
    world().time.timeScale = 1;
    world().LoadScene(world().activeSceneName());
}

void Main::LoadMenu() {
    RemoveShiftBullets();
    // An unset or unknown template skips only the hole; the title still loads after LoadMenuDelay.
    if (!preLoadMenuHole.empty())
        if (const engine::ObjectTemplate* hole = engine::Resources::Template(preLoadMenuHole.name)) {
            // Without a player the hole appears at the origin.
            const engine::Vec3 at = objPlayer ? objPlayer->position() : engine::Vec3{};
            engine::Instantiate(*hole, at, 0, nullptr);
        }
    StartSequence(LoadMenuSequence());
}

engine::Sequence Main::LoadMenuSequence() {
    co_await engine::Wait(LoadMenuDelay);
    world().LoadScene(LoadSceneName);
}

void Main::FadeIn() {
    if (engine::GameObject* panel = ScreenPanel.get())
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool("FadeIn", true);
}

void Main::SpawnObject(const engine::TemplateRef& tmpl, engine::GameObject*, engine::Vec2 screenPosition) {
    engine::Camera* camera = world().mainCamera();
    const engine::ObjectTemplate* t = tmpl.empty() ? nullptr : engine::Resources::Template(tmpl.name);
    if (!camera || !t) return;
    engine::Vec3 at = camera->ScreenToWorldPoint(screenPosition, 10);
    engine::Instantiate(*t, at, 0, EnemiesParent.get());
}

void Main::Update(float) {
    if (!engine::RunState<DebugControls>().on) return;
    const engine::Input& input = world().input;
    static const char* keys[] = {"0", "1", "2", "3", "4", "5"};
    for (int k = 0; k < 6; ++k) {
        if (!input.KeyPressed(keys[k])) continue;
        const size_t entry = k == 5 ? 4 : static_cast<size_t>(k);  // key 5 spawns entry 4 again
        // With three entries, keys 3, 4 and 5 each log a line and spawn nothing; the loop goes on,
        // so another key pressed in the same frame still counts.
        if (entry >= Objects.size()) {
            engine::Log::Write("ArgumentOutOfRangeException: Main.Objects has no entry " + std::to_string(entry));
            continue;
        }
        SpawnObject(Objects[entry], EnemiesParent.get(), input.pointer);
    }
}

void Main::CountShot() { StageRecord::CountShot(); }

}  // namespace swapshot
