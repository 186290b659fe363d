#pragma once
// The title hole: optionally resets the progress, then leaves for the title world.
#include "objects/item.h"

namespace engine {
class Collider2D;
}

namespace swapshot {

class TitleHole : public Item {
public:
    /// Resets the progress to the first stage on entry.
    bool ResetData = false;

    static constexpr const char* kTypeName = "TitleHole";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// The player: resets the progress when asked, then the stage controller leaves for the title world.
    void OnTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace swapshot
