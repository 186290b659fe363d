#include "objects/stage_object.h"

#include "engine/registry.h"
#include "engine/world.h"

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

void StageObject::Register() {
    engine::EnumNames kinds;
    for (int i = 0; i < kSOTypeCount; ++i) kinds.emplace_back(SOTypeName(static_cast<SOType>(i)), i);
    engine::Registry::Get()
        .Register<StageObject>(kTypeName)
        .Enum("sotype", &StageObject::sotype, kinds)
        .Field("SOstate", &StageObject::SOstate);
}

void StageObject::Init() { GC = world().FindWithTag("GameController"); }

void StageObject::Die() { world().Destroy(&gameObject()); }

}  // namespace swapshot
