#include "devices/dimention_crack.h"

#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/so_manager.h"
#include "objects/tags.h"
#include "sound/se_player.h"

namespace swapshot {

void DimentionCrack::Register() {
    engine::Registry::Get().Register<DimentionCrack>(kTypeName).Base<Item>().Field("EnableEffect",
                                                                                   &DimentionCrack::EnableEffect);
}

void DimentionCrack::Init() {
    Item::Init();
    DCs.clear();
    if (engine::GameObject* items = world().Find("Items"))
        for (engine::GameObject* crack : SOManager::FindStageObjects(items, SOType::DimentionCrack))
            DCs.emplace_back(crack);
    sotype = SOType::DimentionCrack;
    engine::GameObject* first =
        SOManager::FindStageObject(gameObject().parent(), SOType::DimentionCrack, &gameObject());
    PairDimentionCrack = first;
    PairDC = first ? first->GetComponent<DimentionCrack>() : nullptr;
}

int DimentionCrack::SetPairDC() {
    int count = 0;
    for (auto& ref : DCs) {
        engine::GameObject* crack = ref.get();
        if (!crack || crack == &gameObject()) continue;
        auto* other = crack->GetComponent<DimentionCrack>();
        if (!other || !other->isVisible) continue;
        PairDimentionCrack = crack;
        PairDC = other;
        ++count;
    }
    return count;
}

void DimentionCrack::Update(float) {
    if (engine::Camera* camera = world().mainCamera()) {
        const engine::Vec2 v = camera->WorldToViewportPoint(gameObject().position());
        viewPos = {v.x, v.y, 0};
        isVisible = v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    } else {
        isVisible = false;
    }
    const int candidates = SetPairDC();
    DimentionCrack* pair = PairDC.get();
    isOpen = candidates == 1 && isVisible && pair && pair->isVisible;
    if (engine::GameObject* effect = EnableEffect.get())
        if (effect->activeSelf() != isOpen) effect->SetActive(isOpen);
    // Set only on a change: a new scale rebuilds the sensor.
    const float scale = isOpen ? 1.0f : kClosedScale;
    if (gameObject().localScale().x != scale) gameObject().SetLocalScale({scale, scale, scale});
    if (pair && !enteredObject && !pair->enteredObject) entered = false;
}

void DimentionCrack::OnTriggerEnter(engine::Collider2D& other) {
    if (SetPairDC() != 1) return;
    DimentionCrack* pair = PairDC.get();
    if (!pair || !pair->isVisible || !isVisible) return;
    engine::GameObject& object = other.gameObject();
    if (!tags::IsShiftable(object) && object.tag != tags::kUnshiftableItem) return;
    // The arrival of an object the partner has just sent: it is not sent back.
    if (pair->entered) {
        pair->entered = false;
        return;
    }
    object.SetPosition(pair->gameObject().position());
    entered = true;
    enteredObject = &object;
    Burst();
    SEPlayer::PlaySE("warp");
}

void DimentionCrack::OnTriggerExit(engine::Collider2D& other) {
    DimentionCrack* pair = PairDC.get();
    if (!pair || !pair->entered || pair->enteredObject.get() != &other.gameObject()) return;
    pair->entered = false;
    entered = false;
    Burst();
}

ShotTurn DimentionCrack::TurnShot(const ShotMeet& meet) const {
    const DimentionCrack* pair = partner();
    if (!isOpen || !pair) return {};
    return {ShotTurn::Kind::Warp, pair->gameObject().position().xy(), meet.heading, &pair->gameObject()};
}

float DimentionCrack::ShotIntake() const {
    const auto* sensor = gameObject().GetComponent<engine::CircleCollider2D>();
    if (!isOpen || !partner() || !sensor) return 0;
    return sensor->radius * gameObject().localScale().x;
}

void DimentionCrack::Burst() {
    if (engine::GameObject* effect = EnableEffect.get())
        if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Emit(kBurst);
}

}  // namespace swapshot
