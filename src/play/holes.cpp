/*
 * Runs the holes that end a stage or lead to another scene. A trigger entry is first resolved to
 * the object that owns the body, then filtered by the "Player" tag and by hasEnter, so the exit
 * effects and any delayed scene load start once per hole. The screen fade works only if Init has
 * already filled ScreenPanel. The title hole hands its exit to Main instead of starting a
 * sequence.
 */
#include "play/holes.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "objects/player.h"
#include "play/data_manager.h"
#include "play/main_controller.h"
#include "sound/bgm_player.h"

namespace swapshot {

namespace {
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

// Tags and components are looked up on the returned object, so a collider on a child still counts
// as the player when its body sits on the tagged object.
engine::GameObject* HoleBase::EnteringObject(engine::Collider2D& other) {
    if (auto* body = other.attachedRigidbody()) return &body->gameObject();
    return &other.gameObject();
}

void HoleBase::Spin(engine::GameObject& player) {
    if (auto* body = player.GetComponent<engine::Rigidbody2D>()) body->SetAngularVelocity(RotateSpeed * 3.1415927f);
}

void HoleBase::SetFadeIn() {
    if (engine::GameObject* panel = ScreenPanel.get())
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool("FadeIn", true);
}

// ---- ClearHole ----

void ClearHole::Init() {
    // The panel comes from Main's ScreenPanel field here, not from a search by name as in
    // FindScreenPanel.
    Item::Init();
    if (engine::GameObject* controller = GC.get())
        if (auto* main = controller->GetComponent<Main>()) ScreenPanel = main->ScreenPanel;
}

void ClearHole::OnTriggerEnter(engine::Collider2D& other) {
    engine::GameObject* entering = EnteringObject(other);
    // With a "trialTag" object in the world, the function returns before hasEnter, the progress or
    // the scene is touched.
    if (world().FindWithTag("trialTag")) {
        // Trial play from the editor: the stage goes on; the author only learns it can be cleared.
        if (entering->tag == "Player") {
            if (auto* player = entering->GetComponent<Player>()) player->isInvulnerable = true;
            engine::Log::Write("Clear!!!!!!!!!");
        }
        return;
    }
    if (entering->tag != "Player" || hasEnter) return;
    Spin(*entering);
    hasEnter = true;
    if (auto* player = entering->GetComponent<Player>()) player->isInvulnerable = true;
    // Progress is compared before SaveProgress runs below. Both values must be 71 to choose
    // "Message"; otherwise LoadSceneName stays "Clear". MoveScene reads the name after its delay.
    if (DataManager::PlayStageID == 71 && DataManager::LoadProgress() == 71) LoadSceneName = "Message";
    SetFadeIn();
    DataManager::SaveProgress();
    BGMPlayer::FadeoutBGM(0.009f);
    StartSequence(MoveScene());
}

engine::Sequence ClearHole::MoveScene() {
    world().time.timeScale = 0.5f;
    co_await engine::Wait(MoveSceneDelay);
    // Normal speed is restored before the load, so the half speed lasts only for the wait.
    world().time.timeScale = 1;
    world().LoadScene(LoadSceneName);
}

// ---- LoadMenuHole ----

void HoleBase::FindScreenPanel() {
    Item::Init();
    ScreenPanel = world().Find("ScreenPanel");
}

void LoadMenuHole::Init() { FindScreenPanel(); }

bool HoleBase::FirstPlayerEntry(engine::Collider2D& other) {
    engine::GameObject* entering = EnteringObject(other);
    if (entering->tag != "Player" || hasEnter) return false;
    Spin(*entering);
    hasEnter = true;
    SetFadeIn();
    return true;
}

bool HoleBase::ExitEntry(engine::Collider2D& other) {
    // Logged ahead of the filter, so objects other than the player and repeated entries are
    // written too.
    engine::Log::Write(EnteringObject(other)->name);
    if (!FirstPlayerEntry(other)) return false;
    BGMPlayer::FadeoutBGM(0.009f);
    return true;
}

void LoadMenuHole::OnTriggerEnter(engine::Collider2D& other) { ExitEntry(other); }

// ---- LoadTitleHole ----

void LoadTitleHole::Init() { FindScreenPanel(); }

void LoadTitleHole::OnTriggerEnter(engine::Collider2D& other) {
    if (ExitEntry(other)) StartSequence(MoveScene());
}

engine::Sequence LoadTitleHole::MoveScene() {
    co_await engine::Wait(MoveSceneDelay);
    world().LoadScene(LoadSceneName);
}

// ---- TitleHole ----

void TitleHole::OnTriggerEnter(engine::Collider2D& other) {
    if (other.gameObject().tag != "Player") return;
    // The reset comes before LoadMenu, so the stored progress is already changed when the exit
    // starts.
    if (ResetData) DataManager::SaveProgressZero();
    if (engine::GameObject* controller = world().FindWithTag("GameController"))
        if (auto* main = controller->GetComponent<Main>()) main->LoadMenu();
}

// ---- ClearStand ----

void ClearStand::OnCollisionEnter(const engine::Collision& collision) {
    // The normal is the same for each contact; the loop only requires at least one contact, and
    // the break keeps it to one log line. A slightly tilted normal such as (0.1, -0.95) rounds to
    // (0, -1) and counts.
    for (size_t i = 0; i < collision.contacts.size(); ++i) {
        const engine::Vec2 n = Maths::RoundVector(collision.normal);
        if (n == engine::Vec2{0, -1} && collision.gameObject && collision.gameObject->tag == "Player") {
            engine::Log::Write("Clear");
            break;
        }
    }
}

// ---- SceneChanger ----

void SceneChanger::ChangeTo(const std::string& SceneName) { world().LoadScene(SceneName); }

}  // namespace swapshot
