#pragma once
// A solid wall that sprays an impact effect where something strikes it.
#include "engine/object.h"
#include "engine/template_ref.h"
#include "objects/stage_object.h"

namespace swapshot {

class Wall : public Block {
public:
    /// The impact effect created at each contact point.
    engine::TemplateRef CollideEffect;

    const char* TypeName() const override { return "Wall"; }
    void Init() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace swapshot
