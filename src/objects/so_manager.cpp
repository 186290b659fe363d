/*
 * Searches a parent's hierarchy for stage objects by their `sotype` value, and applies a placed
 * object's rotation and scale numbers. The functions are static and keep no state.
 */
#include "objects/so_manager.h"

#include "engine/registry.h"

namespace swapshot {

void SOManager::Register() { engine::Registry::Get().Register<SOManager>(kTypeName); }

std::vector<engine::GameObject*> SOManager::FindStageObjects(engine::GameObject* parent, SOType sotype) {
    std::vector<engine::GameObject*> out;
    if (!parent) return out;
    for (StageObject* so : parent->GetComponentsInChildren<StageObject>())
        if (so->sotype == sotype) out.push_back(&so->gameObject());
    return out;
}

// `except` lets a caller that is itself of the wanted kind skip its own object; with null, nothing
// is skipped.
engine::GameObject* SOManager::FindStageObject(engine::GameObject* parent, SOType sotype, engine::GameObject* except) {
    if (!parent) return nullptr;
    for (StageObject* so : parent->GetComponentsInChildren<StageObject>())
        if (so->sotype == sotype && &so->gameObject() != except) return &so->gameObject();
    return nullptr;
}

void SOManager::Initialize(engine::GameObject* obj, std::span<const int> data) {
    // With fewer than two numbers the object stays untouched, rather than turned but not scaled.
    if (!obj || data.size() < 2) return;
    // Both steps are relative: data {90, 2} takes a rotation of 30 to 120 and a scale of (1, 1, 1)
    // to (2, 2, 2), so a second call adds up.
    obj->SetLocalRotation(obj->localRotation() + static_cast<float>(data[0]));
    const float k = static_cast<float>(data[1]);
    const engine::Vec3 s = obj->localScale();
    obj->SetLocalScale({s.x * k, s.y * k, s.z * k});
}

}  // namespace swapshot
