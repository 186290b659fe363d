#pragma once
// The Dear ImGui host: one ImGui frame per world frame, fed from the frame's Input (so a window and the
// headless input script drive it the same way), drawn onto whatever canvas the world renders to (the window
// or the offscreen screenshot surface). A pointer or key that an ImGui window takes is removed from the
// frame's Input before any game code reads it.
//
// Components that call ImGui in their OnGUI declare Component::kRoleGui; the world opens an ImGui frame only
// while such a component is active, and calls their OnGUI only inside one.
struct SDL_Window;

namespace engine {

struct Input;
class Canvas;

namespace Gui {

/// Starts the frame's ImGui frame (creating the context and font atlas on first use) and takes out of `input`
/// what an ImGui window wants: pointer presses, holds and releases, the wheel, keys and text.
void BeginFrame(Input& input, int width, int height, float unscaledDelta);
/// Ends the ImGui frame after every OnGUI of the frame: the draw lists are ready for Draw.
void EndFrame();
/// A frame without GUI: nothing is drawn for it.
void SkipFrame();
/// Between BeginFrame and EndFrame.
bool FrameOpen();
/// Draws the last finished ImGui frame onto the canvas's renderer (nothing when the frame had no GUI).
void Draw(Canvas& canvas);
/// Makes the font atlas's texture on the canvas's renderer now, before the first frame (the first GUI draw on a
/// renderer otherwise makes it).
void Prepare(Canvas& canvas);
/// The canvas's renderer is going away: drops what the draw backend made for it.
void ForgetRenderer(Canvas& canvas);
/// A window is open: ImGui's SDL2 platform backend serves it (clipboard, mouse cursor shapes).
void AttachWindow(SDL_Window* window);
/// The window is closing.
void DetachWindow();
/// The pointer was taken by an ImGui window this frame (tests and tools ask).
bool PointerTaken();

}  // namespace Gui
}  // namespace engine
