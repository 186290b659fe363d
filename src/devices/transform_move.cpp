/*
 * Steps an object through PistonPoints by one of two laws. The local mode steers from wherever the
 * object is toward the target, while the world modes add a fraction of the leg between the point
 * last left and the target. Both advance the target index modulo the list size. Start must run
 * before the first world step, since it sets the point last left.
 */
#include "devices/transform_move.h"

#include "engine/registry.h"

namespace swapshot {

void TransformMove::Register() {
    engine::Registry::Get()
        .Register<TransformMove>(kTypeName)
        .Enum("movetype", &TransformMove::movetype,
              {{"LocalPiston", 0}, {"WorldPiston", 1}, {"WorldPistonFromHere", 2}})
        .Field("Speed", &TransformMove::Speed)
        .Field("PistonPoints", &TransformMove::PistonPoints)
        .Field("TargetPointIndex", &TransformMove::TargetPointIndex)
        .Field("Error", &TransformMove::Error);
}

void TransformMove::Start() {
    // The starting position is added before the size is read, so with target 0 the first leg
    // begins where the object stands.
    if (movetype == MoveType::WorldPistonFromHere) PistonPoints.push_back(gameObject().position());
    TargetPointIndex_old = static_cast<int>(PistonPoints.size()) - 1;
}

void TransformMove::Update(float dt) {
    const int n = static_cast<int>(PistonPoints.size());
    // An empty list is an authoring fault; standing still is kinder than indexing nothing.
    if (n == 0 || !Has(TargetPointIndex)) return;
    engine::GameObject& self = gameObject();
    if (movetype == MoveType::LocalPiston) {
        engine::Vec3 here = self.localPosition();
        // A step shorter than twice Error cannot jump across the arrival zone: with 0.2, dt *
        // Speed must stay below 0.4.
        if (engine::Distance(here, PistonPoints[TargetPointIndex]) < Error)
            TargetPointIndex = (TargetPointIndex + 1) % n;
        here += (PistonPoints[TargetPointIndex] - here).Normalized() * (dt * Speed);
        self.SetLocalPosition(here);
        return;
    }
    if (!Has(TargetPointIndex_old)) return;
    engine::Vec3 here = self.position();
    const engine::Vec3 left = PistonPoints[TargetPointIndex_old];
    if (engine::Distance(here, left) > engine::Distance(PistonPoints[TargetPointIndex], left)) {
        // The old index takes the reached point before the target moves on; in the other order the
        // leg would have no length.
        TargetPointIndex_old = TargetPointIndex;
        TargetPointIndex = (TargetPointIndex + 1) % n;
    }
    // The step scales with the leg: 10 units at Speed 0.5 gives 5 units per second, so 2 seconds.
    here += (PistonPoints[TargetPointIndex] - PistonPoints[TargetPointIndex_old]) * (dt * Speed);
    self.SetPosition(here);
}

void TransformMove::AddPistonPoints(engine::Vec3 pos) {
    PistonPoints.push_back(pos);
    TargetPointIndex_old = static_cast<int>(PistonPoints.size()) - 1;
}

void TransformMove::SetPistonPoint(engine::Vec3 pos, int index) {
    SetPositionTo(TargetPointIndex_old);
    if (Has(index)) PistonPoints[index] = pos;
}

void TransformMove::SetPositionTo(int TargetIndex) {
    if (Has(TargetIndex)) gameObject().SetPosition(PistonPoints[TargetIndex]);
}

engine::Vec3 TransformMove::GetPistonPoint(int index) const {
    return Has(index) ? PistonPoints[index] : engine::Vec3{};
}

engine::Vec3 TransformMove::GetNextTarget() const { return GetPistonPoint(TargetPointIndex); }

}  // namespace swapshot
