#pragma once
// The play-scene builder: reads the current stage code when the play scene is created and places one
// catalogue object per line, filed into containers named after their kind.
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

/// The box around every object a build placed.
struct StageArea {
    engine::Vec2 lower{0, 0}, upper{0, 0};
    bool empty = true;
    void Add(engine::Vec2 p) {
        lower = empty ? p : engine::Vec2{std::min(lower.x, p.x), std::min(lower.y, p.y)};
        upper = empty ? p : engine::Vec2{std::max(upper.x, p.x), std::max(upper.y, p.y)};
        empty = false;
    }
    /// Whether `p` lies more than `margin` outside the box (never, for an empty one).
    bool FarOutside(engine::Vec2 p, float margin) const {
        return !empty &&
               (p.x < lower.x - margin || p.x > upper.x + margin || p.y < lower.y - margin || p.y > upper.y + margin);
    }
};

class DecodeStageScript : public engine::Component {
public:
    /// The object catalogue (resource path).
    std::string stageObjectData = "Data/StageObjectData";
    /// Where the stage's objects were placed, once built.
    StageArea area;
    /// The most projectiles (enemies' bullets) a stage keeps in flight: far above what any authored stage fires,
    /// and what keeps a frame of a stage of 2,000 shooters within its time.
    static constexpr size_t kMaxProjectiles = 512;
    /// Counts `projectile` in flight; past kMaxProjectiles the oldest still flying ends.
    void AddProjectile(engine::GameObject& projectile);
    /// The name of the builder's object in the play scene.
    static constexpr const char* kObjectName = "StageBuilder";

    static constexpr const char* kTypeName = "DecodeStageScript";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Builds the stage once, when the scene creates this object.
    void Awake() override;

    /// Builds `source` into the scene. Returns the number of lines built; stops at the first bad line. `area`,
    /// when given, takes the place of every object built.
    static int Build(engine::World& world, const StageObjectData& catalogue, const TextResource& source,
                     StageArea* area = nullptr);
    /// The area of the stage the play scene of `world` built; null in a world without the builder.
    static const StageArea* AreaIn(const engine::World& world);
    /// The stage code the play scene uses: the trial's, else the current stage's, else the first stage.
    static TextResource ChooseStageCode(engine::World& world);

private:
    std::deque<engine::Ref<engine::GameObject>> projectiles_;  // oldest first; some may have ended since
};

/// What the builder refuses in `source` (its log lines), built in a world of its own with the holders the
/// containers are filed under; empty when every line builds (nothing is written on stderr). `check`, when given, sees
/// that world afterwards.
std::vector<std::string> BuildProblems(const StageObjectData& catalogue, const TextResource& source,
                                       const std::function<void(engine::World&)>& check = nullptr);

/// The container for a catalogue entry and group id, found by name or made from "Prefab/" + kind.
/// Null with `error` when the container template is missing or its tag names no object.
engine::GameObject* FindOrCreateContainer(engine::World& world, const ObjectData& entry, int groupID,
                                          std::string& error);

}  // namespace swapshot
