#pragma once
// The finders over stage objects.
#include <span>
#include <vector>

#include "engine/object.h"
#include "objects/stage_object.h"

namespace swapshot {

class SOManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SOManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Objects of kind `sotype` at or below `parent` (active only), in hierarchy order.
    static std::vector<engine::GameObject*> FindStageObjects(engine::GameObject* parent, SOType sotype);
    /// The first such object that is not `except`, or null.
    static engine::GameObject* FindStageObject(engine::GameObject* parent, SOType sotype, engine::GameObject* except);
    /// Turns `obj` by data[0] degrees about Z, then multiplies its scale by data[1].
    static void Initialize(engine::GameObject* obj, std::span<const int> data);
};

}  // namespace swapshot
