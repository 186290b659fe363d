#pragma once
// The stage select world: built from the current set's layout text, with one hole per stage; flying into
// a hole plays its stage.
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/template_ref.h"
#include "objects/stage_object.h"
#include "play/holes.h"

namespace engine {
class Collider2D;
}

namespace swapshot {

class StageHoleManager : public engine::Component {
public:
    std::string stageCodeData = "Data/StageCode_Data";
    std::string stageObjectData = "Data/StageObjectData";
    engine::TemplateRef SelectHoleTemplate;
    /// The set on display, for the whole run once the menu has been built.
    static inline std::optional<int> CurrentStageSetNum;

    const char* TypeName() const override { return "StageHoleManager"; }
    /// Builds the world when the scene creates this object.
    void Awake() override;

    static int currentStageSetNum() { return CurrentStageSetNum.value_or(1); }
    /// Shows stage set `StageSet` (reloads the scene).
    void ChangeStageSet(int StageSet);
    /// Shows the next or the previous set (reloads the scene).
    void ChageStageSet(bool isNext);
};

class StageSelectHole : public HoleBase {
public:
    engine::TemplateRef preCountBall;
    static constexpr float MoveSceneDelay = 1;
    std::string LoadSceneName = "DecodeStage";
    int StageID = 0;
    bool isBoss = false;

    const char* TypeName() const override { return "StageSelectHole"; }
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence CountBalls();
    engine::Sequence MoveScene();
};

class MenuController : public engine::Component {
public:
    engine::TemplateRef preLoadTitleHole;

    const char* TypeName() const override { return "MenuController"; }
    void Start() override;
    /// Leaves for the title through a load-title hole at the player.
    void LoadTitle();

private:
    engine::Ref<engine::GameObject> objPlayer;
};

/// A gate of the title world into one set's stage select world.
class MenuGate : public HoleBase {
public:
    int StageSet = 1;

    const char* TypeName() const override { return "MenuGate"; }
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence MoveScene();
};

/// The stage select world's controls: previous set, next set, back to the title.
class MenuButtons : public engine::Component {
public:
    engine::Ref<engine::GameObject> previous, next, title, setLabel;

    const char* TypeName() const override { return "MenuButtons"; }
    void Start() override;
    void Update(float dt) override;
};

}  // namespace swapshot
