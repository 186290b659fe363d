#pragma once
// The persistent music object of the run.
#include "engine/object.h"

namespace swapshot {

/// The persistent music object: gives BGMPlayer its channel and table, and steps the fades.
class BGMSourceScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "BGMSourceScript";
    /// The tag of the music object kept across scenes.
    static constexpr const char* kTag = "BGMSource";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// The first music object of the run stays across scenes and gives BGMPlayer its channel and table; a later one
    /// goes.
    void Awake() override;
    /// Steps the music's fades.
    void Update(float dt) override;
};

}  // namespace swapshot
