#pragma once
// A piston: moves its object through a list of points, turning toward the next one at each arrival and
// wrapping from the last point to the first. Any template may carry one.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace swapshot {

class TransformMove : public engine::Component {
public:
    enum class MoveType {
        LocalPiston = 0,          // local points, constant speed, turns inside the arrival radius
        WorldPiston = 1,          // world points, every leg takes 1/Speed seconds, turns after passing the target
        WorldPistonFromHere = 2,  // as WorldPiston, with the starting position added as the last point
    };
    static constexpr const char* kTypeName = "TransformMove";

    MoveType movetype = MoveType::LocalPiston;
    /// LocalPiston: units per second; world modes: legs per second.
    float Speed = 1;
    std::vector<engine::Vec3> PistonPoints;
    int TargetPointIndex = 0;
    int TargetPointIndex_old = 0;
    /// Arrival radius of LocalPiston.
    float Error = 0.2f;

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void Start() override;
    /// One step of the mode's law, on scaled time (so it stands still during a shift).
    void Update(float dt) override;

    /// Appends a point; the new last point becomes the one last left.
    void AddPistonPoints(engine::Vec3 pos);
    /// Jumps back to the point last left, then replaces point `index`.
    void SetPistonPoint(engine::Vec3 pos, int index);
    /// Puts the object at point `TargetIndex` (world position).
    void SetPositionTo(int TargetIndex);
    engine::Vec3 GetPistonPoint(int index) const;
    /// The point being approached.
    engine::Vec3 GetNextTarget() const;

private:
    bool Has(int index) const { return index >= 0 && index < static_cast<int>(PistonPoints.size()); }
};

}  // namespace swapshot
