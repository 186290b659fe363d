#pragma once
// The clear hole: records the progress, then "Clear" follows (or the ending after the last stage).
#include <string>

#include "play/hole_base.h"

namespace swapshot {

class ClearHole : public HoleBase {
public:
    static constexpr float MoveSceneDelay = 1;
    std::string LoadSceneName = "Clear";

    static constexpr const char* kTypeName = "ClearHole";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Item's initialisation, then the stage controller's screen panel.
    void Init() override;
    /// The player's first entry: spin, records and progress saved, music out, then the next scene (in trial play only a
    /// log line).
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence MoveScene();
};

}  // namespace swapshot
