#pragma once
// The common base of every placed object: its kind and its lifecycle operations.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "objects/shot_turn.h"

namespace swapshot {

/// Object kinds, compared by value; the numbers are stored in templates and never change. A new kind goes
/// last (kSOTypeCount below is read off the last one) and gets its name in the table in stage_object.cpp,
/// which the build checks against these numbers. One byte: a stage object's kind then fills the spare byte at
/// the end of its component's fields (a stage holds thousands).
enum class SOType : uint8_t {
    Unknown = 0,
    Player = 1,
    Enemy = 2,
    Cat = 3,
    Dog = 4,
    Obasan = 5,
    Ojisan = 6,
    Oni = 7,
    Pig = 8,
    Item = 9,
    Bullet = 10,
    ClearStand = 11,
    ClearHole = 12,
    HomingBullet = 13,
    OjisanBullet = 14,
    Rock = 15,
    ShiftBullet = 16,
    StageSelectHole = 17,
    SwitchWallButton = 18,
    Truck = 19,
    DimentionCrack = 20,
    Block = 21,
    ReflectionWall = 22,
    SwitchWall = 23,
    TeleportWall = 24,
    Wall = 25,
};
/// How many kinds there are: one past the last.
constexpr int kSOTypeCount = static_cast<int>(SOType::Wall) + 1;
/// The kind's name as written in templates ("Wall"); "" for a number outside the enumeration.
const char* SOTypeName(SOType type);
/// The kind named `name`; false when no kind has that name.
bool SOTypeFromName(const std::string& name, SOType& out);
/// Every kind's name with its number, for enumeration fields of templates.
std::vector<std::pair<std::string, int>> SOTypeNames();

class StageObject : public engine::Component {
public:
    /// The object's kind; set on the template, some kinds write their own in Init.
    SOType sotype = SOType::Unknown;
    /// A free-form state word a kind may keep for itself.
    std::string SOstate;

    /// The status values of the object's stage-code line, right after it is placed.
    virtual void SetStats(std::span<const int> stats) {}
    /// Runs once before the object's first frame (from the start hook).
    virtual void Init();
    /// The glide of a shift with this object begins.
    virtual void OnShiftStart() {}
    /// The swap of a shift with this object is complete.
    virtual void OnShiftEnd() {}
    /// Removes the object.
    virtual void Die();
    /// How a shot that meets this object goes on; it stops, but at the devices that redirect shots.
    virtual ShotTurn TurnShot(const ShotMeet& /*meet*/) const { return {}; }
    /// For an object a shot passes into rather than strikes (a sensor): the distance from its centre within
    /// which it takes a passing shot in; 0 for all others.
    virtual float ShotIntake() const { return 0; }

    SOType GetSOType() const { return sotype; }
    static constexpr const char* kTypeName = "StageObject";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// The start hook: calls Init. A kind with its own start hook replaces this one.
    void Start() override { Init(); }

protected:
    /// The stage's controller object (tagged "GameController").
    engine::Ref<engine::GameObject> GC;
};

}  // namespace swapshot
