#pragma once
// A hole of the stage select world: flying into it plays its stage.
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
