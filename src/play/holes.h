#pragma once
// The holes that leave a stage or a world: the clear hole (progress, then "Clear" or the ending), the
// load-menu and load-title holes (the exit animation back to the title world), the title hole, the clear
// stand, and the scene changer for controls.
#include <string>

#include "engine/math.h"
#include "objects/stage_object.h"

namespace engine {
class Collider2D;
}

namespace swapshot {

/// Rounds each component to the nearest whole number, an exact half to the even neighbour.
struct Maths {
    static engine::Vec2 RoundVector(engine::Vec2 v);
};

/// Shared entry steps: spin the player, mark the entry, fade the screen and the music.
class HoleBase : public Item {
public:
    bool hasEnter = false;
    static constexpr float RotateSpeed = 50;

protected:
    /// The object of the body that entered (the collider's body, or the collider's own object).
    static engine::GameObject* EnteringObject(engine::Collider2D& other);
    void Spin(engine::GameObject& player);
    void SetFadeIn();
    /// Item's initialisation, then the panel named "ScreenPanel".
    void FindScreenPanel();
    /// The player's first entry: marks it, spins the player and fades the screen; false for anything else.
    bool FirstPlayerEntry(engine::Collider2D& other);
    /// The exit holes' entry: logs the entering object; for the player's first entry spins, fades the
    /// screen and the music and returns true.
    bool ExitEntry(engine::Collider2D& other);
    engine::Ref<engine::GameObject> ScreenPanel;
};

class ClearHole : public HoleBase {
public:
    static constexpr float MoveSceneDelay = 1;
    std::string LoadSceneName = "Clear";

    const char* TypeName() const override { return "ClearHole"; }
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence MoveScene();
};

class LoadMenuHole : public HoleBase {
public:
    const char* TypeName() const override { return "LoadMenuHole"; }
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
};

class LoadTitleHole : public HoleBase {
public:
    static constexpr float MoveSceneDelay = 2;
    inline static const std::string LoadSceneName = "Title";

    const char* TypeName() const override { return "LoadTitleHole"; }
    void Init() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Sequence MoveScene();
};

class TitleHole : public Item {
public:
    /// Resets the progress to the first stage on entry.
    bool ResetData = false;

    const char* TypeName() const override { return "TitleHole"; }
    void OnTriggerEnter(engine::Collider2D& other) override;
};

/// Reports a player landing on it from above in the debug log.
class ClearStand : public Item {
public:
    const char* TypeName() const override { return "ClearStand"; }
    void Start() override { sotype = SOType::ClearStand; }
    void OnCollisionEnter(const engine::Collision& collision) override;
};

/// Lets a control load a scene by name.
class SceneChanger : public engine::Component {
public:
    const char* TypeName() const override { return "SceneChanger"; }
    void ChangeTo(const std::string& SceneName);
};

}  // namespace swapshot
