/*
 * Ties each object kind's number to the name that templates write, and gives stage objects their
 * basic registration and lifecycle. One table serves both directions: a lookup by number indexes
 * it directly, a lookup by name scans it, and registration hands its pairs to the "sotype" field.
 * Indexing is right only because a compile-time check holds the table to the enumeration's order.
 */
#include "objects/stage_object.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "objects/tags.h"

namespace swapshot {

namespace {
struct KindName {
    SOType kind;
    const char* name;
};
// Every kind with its name as templates write it, in the order of its number.
constexpr KindName kKinds[] = {
    {SOType::Unknown, "Unknown"},
    {SOType::Player, "Player"},
    {SOType::Enemy, "Enemy"},
    {SOType::Cat, "Cat"},
    {SOType::Dog, "Dog"},
    {SOType::Obasan, "Obasan"},
    {SOType::Ojisan, "Ojisan"},
    {SOType::Oni, "Oni"},
    {SOType::Pig, "Pig"},
    {SOType::Item, "Item"},
    {SOType::Bullet, "Bullet"},
    {SOType::ClearStand, "ClearStand"},
    {SOType::ClearHole, "ClearHole"},
    {SOType::HomingBullet, "HomingBullet"},
    {SOType::OjisanBullet, "OjisanBullet"},
    {SOType::Rock, "Rock"},
    {SOType::ShiftBullet, "ShiftBullet"},
    {SOType::StageSelectHole, "StageSelectHole"},
    {SOType::SwitchWallButton, "SwitchWallButton"},
    {SOType::Truck, "Truck"},
    {SOType::DimentionCrack, "DimentionCrack"},
    {SOType::Block, "Block"},
    {SOType::ReflectionWall, "ReflectionWall"},
    {SOType::SwitchWall, "SwitchWall"},
    {SOType::TeleportWall, "TeleportWall"},
    {SOType::Wall, "Wall"},
};
// Counts i up with the rows, so row 0 must hold kind 0, row 1 kind 1 and so on, each with a
// non-empty name. A swapped or repeated row fails inside the loop; a missing last row leaves i one
// short of kSOTypeCount.
constexpr bool EveryKindOnceInOrder() {
    int i = 0;
    for (const KindName& k : kKinds)
        if (static_cast<int>(k.kind) != i++ || !k.name || !*k.name) return false;
    return i == kSOTypeCount;
}
static_assert(EveryKindOnceInOrder(), "kKinds must name every SOType once, in the order of its number");
}  // namespace

const char* SOTypeName(SOType type) {
    // A SOType is one byte and can hold numbers up to 255, so the range is checked before the
    // table is indexed.
    const int i = static_cast<int>(type);
    return i >= 0 && i < kSOTypeCount ? kKinds[i].name : "";
}

// The match is exact, upper and lower case included; when it fails, `out` keeps its old value.
bool SOTypeFromName(const std::string& name, SOType& out) {
    for (const KindName& k : kKinds)
        if (name == k.name) {
            out = k.kind;
            return true;
        }
    return false;
}

std::vector<std::pair<std::string, int>> SOTypeNames() {
    std::vector<std::pair<std::string, int>> names;
    for (const KindName& k : kKinds) names.emplace_back(k.name, static_cast<int>(k.kind));
    return names;
}

void StageObject::Register() {
    engine::Registry::Get()
        .Register<StageObject>(kTypeName)
        .Enum("sotype", &StageObject::sotype, SOTypeNames())
        .Field("SOstate", &StageObject::SOstate);
}

// A kind that overrides Init without calling this one does not get GC set here.
void StageObject::Init() { GC = world().FindWithTag(tags::kGameController); }

void StageObject::Die() { world().Destroy(&gameObject()); }

}  // namespace swapshot
