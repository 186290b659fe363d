#pragma once
// What the player asks of the world around it, without knowing who answers: the stage's controller
// restarts the stage after a death, the main camera turns to follow when a shift nears its end. The
// player finds them as components (on the object tagged "GameController" and on the main camera).

namespace swapshot {

/// Restarts the stage after the player's death.
class StageRestarter {
public:
    /// The death reset: slow motion, music fade, fade-out, then the same stage again after `WaitTime`.
    virtual void Reset(float WaitTime) = 0;

protected:
    ~StageRestarter() = default;
};

/// Keeps the attempt's records (the stage's controller): counts the shots fired.
class ShotCounter {
public:
    /// The player fired a shift bullet.
    virtual void CountShot() = 0;

protected:
    ~ShotCounter() = default;
};

/// Follows the player's shift.
class ShiftFollower {
public:
    /// The gliding player is within reach of its new place: the follower goes to it.
    virtual void OnShiftArriving() = 0;

protected:
    ~ShiftFollower() = default;
};

}  // namespace swapshot
