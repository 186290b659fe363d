#pragma once
// The window as the player left it: size, place on the desktop and full screen, kept in the preferences
// ("WindowWidth", "WindowHeight", "WindowX", "WindowY", "WindowFullScreen") and given back at the next start.
struct SDL_Window;

namespace swapshot {

struct WindowPlacement {
    int x = 0, y = 0;  // meaningful when `placed`
    int width = 1280, height = 720;
    bool placed = false;  // a remembered place that lies on one of today's displays (else the window is centred)
    bool fullscreen = false;
};

/// The placement to open with: the remembered one, with `width` × `height` instead when `sizeGiven` (the
/// command line's size wins). Call once the video subsystem is up (the displays are read).
WindowPlacement LoadWindowPlacement(int width, int height, bool sizeGiven);
/// Remembers the window's size and place (its windowed ones while it is full screen) and whether it is.
void SaveWindowPlacement(SDL_Window* window, bool fullscreen);

}  // namespace swapshot
