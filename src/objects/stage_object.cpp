/*
 * Gives stage objects their shared kind, controller reference and removal, and translates kinds to
 * and from the names used in templates. The name table serves both lookups and the enumeration
 * field set up in Register, so templates and code agree on one list. At run time Start calls Init,
 * which finds the controller, and Die hands the object to the world for destruction.
 */
#include "objects/stage_object.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

namespace {
// Indexed by the enum's number, so the order must match SOType exactly: entry 15 is "Rock" because
// SOType::Rock is 15. A new kind needs its name at the same position and a larger kSOTypeCount.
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
    // A number read from data can lie outside the enum, so it is range-checked before it indexes
    // the table.
    const int i = static_cast<int>(type);
    return i >= 0 && i < kSOTypeCount ? kNames[i] : "";
}

// The match is exact, including case, and `out` keeps its earlier value when nothing matches.
bool SOTypeFromName(const std::string& name, SOType& out) {
    for (int i = 0; i < kSOTypeCount; ++i)
        if (name == kNames[i]) {
            out = static_cast<SOType>(i);
            return true;
        }
    return false;
}

std::vector<std::pair<std::string, int>> SOTypeNames() {
    std::vector<std::pair<std::string, int>> names;
    for (int i = 0; i < kSOTypeCount; ++i) names.emplace_back(kNames[i], i);
    return names;
}

void StageObject::Register() {
    engine::Registry::Get()
        .Register<StageObject>(kTypeName)
        .Enum("sotype", &StageObject::sotype, SOTypeNames())
        .Field("SOstate", &StageObject::SOstate);
}

// A subclass that replaces Start without calling Init, as ClearStand does, leaves GC unset.
void StageObject::Init() { GC = world().FindWithTag("GameController"); }

void StageObject::Die() { world().Destroy(&gameObject()); }

}  // namespace swapshot
