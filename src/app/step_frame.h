#pragma once
// One frame of the game once its input is in, the same for the window loop, the headless loop, the tests
// and the benches.

namespace engine {
class Canvas;
class World;
}  // namespace engine

namespace swapshot {

class PausePanel;

/// Unless the application is paused or `pause` holds the world, advances the audio clock by `audioSeconds`
/// and the world by `seconds`; runs the GUI pass; draws the world (and the pause panel over it) onto `canvas`
/// (`width` × `height`) when there is one; ends the frame.
void StepFrame(engine::World& world, double seconds, double audioSeconds, engine::Canvas* canvas = nullptr,
               int width = 0, int height = 0, PausePanel* pause = nullptr);
/// A frame without a picture whose audio clock keeps the world's time (headless runs and tests).
inline void StepFrame(engine::World& world, double seconds) { StepFrame(world, seconds, seconds); }
/// Draws the world, and the pause panel's control over it when there is one, onto `canvas` (`width` × `height`).
void DrawFrame(engine::World& world, engine::Canvas& canvas, int width, int height, const PausePanel* pause);

}  // namespace swapshot
