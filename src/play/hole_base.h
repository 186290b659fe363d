#pragma once
// The entry steps the holes share: spin the player, mark the entry, fade the screen and the music.
#include "engine/object.h"
#include "objects/item.h"

namespace engine {
class Collider2D;
}

namespace swapshot {

/// Shared entry steps: spin the player, mark the entry, fade the screen and the music.
class HoleBase : public Item {
public:
    bool hasEnter = false;
    static constexpr float RotateSpeed = 50;

protected:
    /// The object of the body that entered (the collider's body, or the collider's own object).
    static engine::GameObject* EnteringObject(engine::Collider2D& other);
    /// Sets the player spinning at RotateSpeed.
    void Spin(engine::GameObject& player);
    /// Starts the screen panel's fade-out ("FadeIn").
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

}  // namespace swapshot
