#pragma once
// What the player looks like while it may not fire (the stage's opening look): dimmed, with a small clock
// badge whose hand turns, until its fire comes back.
#include "engine/render.h"

namespace swapshot {

class FireBlockMark : public engine::Renderer {
public:
    float radius = 0.45f;  // the body it dims

    static constexpr const char* kTypeName = "FireBlockMark";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    FireBlockMark() { sortingOrder = 23; }
    void Render(engine::Canvas& canvas) override;
    /// True while the mark shows: the player on this object or its parent cannot fire.
    bool Showing() const;
};

}  // namespace swapshot
