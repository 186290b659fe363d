#pragma once
// A solid wall that sprays an impact effect where something strikes it.
#include "devices/block.h"
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class Wall final : public Block {
public:
    /// The impact effect created at each contact point.
    engine::TemplateRef CollideEffect;

    static constexpr const char* kTypeName = "Wall";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    bool HasStepsAfterStart() const override { return false; }
};

}  // namespace swapshot
