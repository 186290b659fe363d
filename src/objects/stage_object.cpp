#include "objects/stage_object.h"

#include "engine/world.h"
#include "objects/player.h"

namespace swapshot {

namespace {
constexpr const char* kNames[kSOTypeCount] = {"Unknown",
                                              "Player",
                                              "Enemy",
                                              "Cat",
                                              "Dog",
                                              "Obasan",
                                              "Ojisan",
                                              "Oni",
                                              "Pig",
                                              "Item",
                                              "Bullet",
                                              "ClearStand",
                                              "ClearHole",
                                              "HomingBullet",
                                              "OjisanBullet",
                                              "Rock",
                                              "ShiftBullet",
                                              "StageSelectHole",
                                              "SwitchWallButton",
                                              "Truck",
                                              "DimentionCrack",
                                              "Block",
                                              "ReflectionWall",
                                              "SwitchWall",
                                              "TeleportWall",
                                              "Wall"};
}  // namespace

const char* SOTypeName(SOType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kSOTypeCount ? kNames[i] : "";
}

bool SOTypeFromName(const std::string& name, SOType& out) {
    for (int i = 0; i < kSOTypeCount; ++i)
        if (name == kNames[i]) {
            out = static_cast<SOType>(i);
            return true;
        }
    return false;
}

void StageObject::Init() { GC = world().FindWithTag("GameController"); }

void StageObject::Die() { world().Destroy(&gameObject()); }

void Item::Init() {
    StageObject::Init();
    objPlayer = world().FindWithTag("Player");
    cmpPlayer = objPlayer ? objPlayer->GetComponent<Player>() : nullptr;
}

void Item::Die() { world().Destroy(&gameObject()); }

void Character::TakeDamage(int damage) {
    HP -= damage;
    if (HP <= 0) CharacterDie();
}

void Character::CharacterDie() { world().Destroy(&gameObject()); }

std::vector<engine::GameObject*> SOManager::FindStageObjects(engine::GameObject* parent, SOType sotype) {
    std::vector<engine::GameObject*> out;
    if (!parent) return out;
    for (StageObject* so : parent->GetComponentsInChildren<StageObject>())
        if (so->sotype == sotype) out.push_back(&so->gameObject());
    return out;
}

engine::GameObject* SOManager::FindStageObject(engine::GameObject* parent, SOType sotype, engine::GameObject* except) {
    if (!parent) return nullptr;
    for (StageObject* so : parent->GetComponentsInChildren<StageObject>())
        if (so->sotype == sotype && &so->gameObject() != except) return &so->gameObject();
    return nullptr;
}

void SOManager::Initialize(engine::GameObject* obj, std::span<const int> data) {
    if (!obj || data.size() < 2) return;
    obj->SetLocalRotation(obj->localRotation() + static_cast<float>(data[0]));
    const float k = static_cast<float>(data[1]);
    const engine::Vec3 s = obj->localScale();
    obj->SetLocalScale({s.x * k, s.y * k, s.z * k});
}

}  // namespace swapshot
