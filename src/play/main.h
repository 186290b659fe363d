#pragma once
// The stage's controller (on the object tagged "GameController"): knows the player, runs the death reset
// and the return to the title world, and offers the debug spawn on keys 0–5.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/template_ref.h"
#include "objects/player_hooks.h"

namespace swapshot {

class Player;

class Main : public engine::Component, public StageRestarter, public ShotCounter {
public:
    // Editor-set values.
    std::vector<engine::TemplateRef> Objects;
    engine::Ref<engine::GameObject> EnemiesParent;
    engine::Ref<engine::GameObject> ScreenPanel;
    engine::TemplateRef preLoadMenuHole;
    static constexpr float LoadMenuDelay = 2;
    inline static const std::string LoadSceneName = "Title";
    /// Turns the debug spawn on for the run (only runs started with --debug have it).
    static void SetDebugControls(bool on);
    /// Whether this run has the debug controls.
    static bool DebugControlsOn();

    static constexpr const char* kTypeName = "Main";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Puts up the stage card as the stage loads, so that its texts are made with the scene (a window draws the
    /// loaded scene once before its first frame) and not on the first frame.
    void Awake() override;
    /// Finds the player, starts the attempt's record and gives the camera its look-around.
    void Start() override;
    /// In a --debug run, keys 0–5 drop objects at the pointer.
    void Update(float dt) override;

    /// The death reset: slow motion, music fade, fade-out, then the same stage again.
    void Reset(float WaitTime) override;
    /// Counts a shot of the current attempt (its fewest-shots record).
    void CountShot() override;
    /// Leaves for the title world through an exit hole at the player.
    void LoadMenu();
    /// Sets the screen panel's "FadeIn".
    void FadeIn();
    /// Debug spawn of `tmpl` at a screen position (always under EnemiesParent).
    void SpawnObject(const engine::TemplateRef& tmpl, engine::GameObject* parent, engine::Vec2 screenPosition);

    /// The player object found at the start; null without one.
    engine::GameObject* player() const { return objPlayer.get(); }

private:
    void RemoveShiftBullets();
    engine::Sequence ResetSequence(float WaitTime);
    engine::Sequence LoadMenuSequence();

    engine::Ref<engine::GameObject> objPlayer;
    engine::Ref<Player> cmpPlayer;
};

}  // namespace swapshot
