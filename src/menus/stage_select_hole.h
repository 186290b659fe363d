#pragma once
// A hole of the stage select world: flying into it plays its stage, a stage of the catalogue by its StageID or
// a stage of its own (a saved one) through `play`.
#include <functional>
#include <string>

#include "engine/template_ref.h"
#include "play/hole_base.h"

namespace engine {
class Collider2D;
}

namespace swapshot {

class StageSelectHole : public HoleBase {
public:
    engine::TemplateRef preCountBall;
    static constexpr float MoveSceneDelay = 1;
    std::string LoadSceneName = "DecodeStage";
    int StageID = 0;
    bool isBoss = false;
    /// A stage outside the catalogue: makes it the current stage (false when it cannot be played). Such a
    /// hole is never locked, stores no "LastPlayStage" and shows `plate` on its name plate.
    std::function<bool()> play;
    std::string plate;
    /// The stage's record name: a hole of a cleared stage is green.
    std::string recordName;

    static constexpr const char* kTypeName = "StageSelectHole";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence CountBalls();
    engine::Sequence MoveScene();
};

}  // namespace swapshot
