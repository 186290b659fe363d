#pragma once
// The common base of every placed object: its kind, its lifecycle operations, and the bases Item,
// Character and Block.
#include <span>
#include <string>
#include <vector>

#include "engine/object.h"

namespace swapshot {

/// Object kinds, compared by value; the numbers are stored in templates and never change.
enum class SOType : int {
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
constexpr int kSOTypeCount = 26;
/// The kind's name as written in templates ("Wall"); "" for a number outside the enumeration.
const char* SOTypeName(SOType type);
/// The kind named `name`; false when no kind has that name.
bool SOTypeFromName(const std::string& name, SOType& out);

class Player;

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

    SOType GetSOType() const { return sotype; }
    const char* TypeName() const override { return "StageObject"; }
    /// The start hook: calls Init. A kind with its own start hook replaces this one.
    void Start() override { Init(); }

protected:
    /// The stage's controller object (tagged "GameController").
    engine::Ref<engine::GameObject> GC;
};

/// Base of the non-character objects, which mostly need the player.
class Item : public StageObject {
public:
    const char* TypeName() const override { return "Item"; }
    void Init() override;
    void Die() override;

protected:
    engine::Ref<engine::GameObject> objPlayer;
    engine::Ref<Player> cmpPlayer;
};

/// Base of the player and the enemies.
class Character : public StageObject {
public:
    const char* TypeName() const override { return "Character"; }
    bool isDead() const { return HP <= 0; }
    /// Subtracts `damage` from HP; at 0 or below the character dies (CharacterDie).
    virtual void TakeDamage(int damage);
    /// The character's own death, separate from StageObject::Die. Base: destroys the object.
    virtual void CharacterDie();
    int GetHP() const { return HP; }

protected:
    int HP = 0;
};

/// Base of the walls; no behaviour of its own.
class Block : public StageObject {
public:
    const char* TypeName() const override { return "Block"; }
};

/// The record of one stage-code line, kept on objects the editor shows.
class TargetStatus : public engine::Component {
public:
    std::vector<int> abilityID;
    int objectID = 0;
    int groupID = 0;
    std::string objecttemplate;  // the catalogue entry's template name

    const char* TypeName() const override { return "TargetStatus"; }
    bool IsBehaviour() const override { return false; }
};

/// A marker with no fields and no operations.
class TargetingMouse : public engine::Component {
public:
    const char* TypeName() const override { return "TargetingMouse"; }
};

/// The finders over stage objects.
class SOManager : public engine::Component {
public:
    const char* TypeName() const override { return "SOManager"; }
    /// Objects of kind `sotype` at or below `parent` (active only), in hierarchy order.
    static std::vector<engine::GameObject*> FindStageObjects(engine::GameObject* parent, SOType sotype);
    /// The first such object that is not `except`, or null.
    static engine::GameObject* FindStageObject(engine::GameObject* parent, SOType sotype, engine::GameObject* except);
    /// Turns `obj` by data[0] degrees about Z, then multiplies its scale by data[1].
    static void Initialize(engine::GameObject* obj, std::span<const int> data);
};

}  // namespace swapshot
