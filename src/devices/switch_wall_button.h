#pragma once
// A button that toggles every switch wall of its group (the walls sharing its container) at each new touch.
#include <vector>

#include "engine/object.h"
#include "objects/item.h"

namespace swapshot {

class SwitchWallButton : public Item {
public:
    static constexpr const char* kTypeName = "SwitchWallButton";

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    /// Replaces the common start hook: takes its kind and finds its group's walls (Init does not run).
    void Start() override;
    /// Every new contact presses it, except those of shift bullets and of objects tagged "Block".
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// Toggles the group's walls, changes colour and plays "switch".
    void Switch();
    /// The energy balls of the group's solid walls restart at their walls as the glide begins.
    void OnShiftStart() override;
    void OnShiftEnd() override {}

    const std::vector<engine::Ref<engine::GameObject>>& switchWalls() const { return SwitchWalls; }

private:
    std::vector<engine::Ref<engine::GameObject>> SwitchWalls;
};

}  // namespace swapshot
