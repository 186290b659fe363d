/*
 * Exposes the four values of a stage-code record to templates as named fields; it has no per-frame
 * work of its own.
 */
#include "objects/target_status.h"

#include "engine/registry.h"

namespace swapshot {

void TargetStatus::Register() {
    engine::Registry::Get()
        .Register<TargetStatus>(kTypeName)
        .Field("abilityID", &TargetStatus::abilityID)
        .Field("objectID", &TargetStatus::objectID)
        .Field("groupID", &TargetStatus::groupID)
        .Field("objecttemplate", &TargetStatus::objecttemplate);
}

}  // namespace swapshot
