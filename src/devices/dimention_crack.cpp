#include "devices/dimention_crack.h"

#include <algorithm>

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
    order = -1;
    for (size_t i = 0; i < DCs.size(); ++i)
        if (DCs[i].get() == &gameObject()) order = static_cast<int>(i);
    first = DCs.empty() ? nullptr : DCs.front()->GetComponent<DimentionCrack>();
    engine::GameObject* first =
        SOManager::FindStageObject(gameObject().parent(), SOType::DimentionCrack, &gameObject());
    PairDimentionCrack = first;
    PairDC = first ? first->GetComponent<DimentionCrack>() : nullptr;
}

const std::vector<engine::Ref<DimentionCrack>>& DimentionCrack::CracksInView() {
    DimentionCrack* keeper = first.get();
    if (!keeper) keeper = this;
    Census& c = keeper->census;
    engine::Camera* camera = world().mainCamera();
    if (!camera) {
        c.near.clear();  // no camera: no crack is visible
        c.frame = -1;
        return c.near;
    }
    const engine::Vec3 a = camera->ViewportToWorldPoint({0, 0}), b = camera->ViewportToWorldPoint({1, 1});
    const engine::Vec2 lower{std::min(a.x, b.x), std::min(a.y, b.y)}, upper{std::max(a.x, b.x), std::max(a.y, b.y)};
    const long long frame = world().time.frameCount;
    if (c.frame == frame && c.view[0] == lower && c.view[1] == upper) return c.near;
    auto widen = [](engine::Vec2* box, engine::Vec2 lo, engine::Vec2 hi) {
        box[0] = {std::min(box[0].x, lo.x), std::min(box[0].y, lo.y)};
        box[1] = {std::max(box[1].x, hi.x), std::max(box[1].y, hi.y)};
    };
    if (c.frame != frame) {
        if (c.frame == frame - 1) {
            c.lastFrame[0] = c.thisFrame[0];
            c.lastFrame[1] = c.thisFrame[1];
        } else {
            c.lastFrame[0] = lower;
            c.lastFrame[1] = upper;
        }
        c.thisFrame[0] = lower;
        c.thisFrame[1] = upper;
    }
    widen(c.thisFrame, lower, upper);
    c.frame = frame;
    c.view[0] = lower;
    c.view[1] = upper;
    engine::Vec2 box[2] = {c.thisFrame[0], c.thisFrame[1]};
    widen(box, c.lastFrame[0], c.lastFrame[1]);
    c.near.clear();
    for (engine::Collider2D* collider : world().physics().CollidersNear(box[0], box[1]))
        if (auto* crack = collider->gameObject().GetComponent<DimentionCrack>();
            crack && crack->order >= 0 && crack->first.get() == first.get())
            c.near.emplace_back(crack);
    std::sort(c.near.begin(), c.near.end(), [](const auto& x, const auto& y) { return x->order < y->order; });
    c.near.erase(
        std::unique(c.near.begin(), c.near.end(), [](const auto& x, const auto& y) { return x.get() == y.get(); }),
        c.near.end());
    return c.near;
}

int DimentionCrack::SetPairDC() {
    // As over every crack of the stage in order: those out of every view this frame and the last are not visible.
    int count = 0;
    for (auto& ref : CracksInView()) {
        DimentionCrack* other = ref.get();
        if (!other || other == this || !other->isVisible) continue;
        PairDimentionCrack = &other->gameObject();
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
    // Only the very object the partner sent counts; anything else leaving changes no flag.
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
