#pragma once
// The object tags the game recognises what it meets by, compared as exact strings. Templates assign them
// (the editor's trial object is tagged by the code that makes it). The music and sound-effect objects'
// tags ("BGMSource", "SESource") belong to sound/, which comes before this folder: BGMSourceScript::kTag
// and SESourceScript::kTag.
#include "engine/object.h"

namespace swapshot::tags {

inline constexpr const char* kPlayer = "Player";                      // the player character
inline constexpr const char* kShiftableEnemy = "ShiftableEnemy";      // enemies a shift bullet swaps with
inline constexpr const char* kUnshiftableEnemy = "UnshiftableEnemy";  // enemies it does not swap with
inline constexpr const char* kShiftableItem = "ShiftableItem";        // other objects it swaps with
inline constexpr const char* kUnshiftableItem = "UnshiftableItem";    // others it does not (the bullet itself)
inline constexpr const char* kBlock = "Block";                        // walls
inline constexpr const char* kGameController = "GameController";      // the stage's controller object
inline constexpr const char* kMainCamera = "MainCamera";              // the main camera
inline constexpr const char* kTimeCounter = "TimeCounter";            // the play-time counter kept across scenes
inline constexpr const char* kTrial = "trialTag";                     // the object carrying a trial stage code
inline constexpr const char* kEditParent = "editParentTag";           // the editor's root of placed objects

/// A shift bullet striking it starts a shift: tagged "ShiftableEnemy" or "ShiftableItem".
inline bool IsShiftable(const engine::GameObject& o) { return o.tag == kShiftableEnemy || o.tag == kShiftableItem; }
/// An enemy, shiftable or not.
inline bool IsEnemy(const engine::GameObject& o) { return o.tag == kShiftableEnemy || o.tag == kUnshiftableEnemy; }

}  // namespace swapshot::tags
