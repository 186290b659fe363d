#pragma once
// The exit hole of the stage select world back to the title.
#include <string>

#include "play/hole_base.h"

namespace swapshot {

class LoadTitleHole : public HoleBase {
public:
    static constexpr float MoveSceneDelay = 2;
    inline static const std::string LoadSceneName = "Title";

    static constexpr const char* kTypeName = "LoadTitleHole";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Item's initialisation, then the screen panel.
    void Init() override;
    /// The player's first entry: spin, fade and music out, then the title after a delay.
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence MoveScene();
};

}  // namespace swapshot
