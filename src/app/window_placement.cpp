#include "app/window_placement.h"

#include <SDL.h>

#include <algorithm>

#include "engine/prefs.h"

namespace swapshot {

namespace {
// Whether a good part of the window's title bar would be on some display: a window remembered on a monitor
// that is gone opens centred rather than out of reach.
bool OnADisplay(int x, int y, int width) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        const int left = std::max(x, bounds.x), right = std::min(x + width, bounds.x + bounds.w);
        if (right - left >= 64 && y >= bounds.y && y < bounds.y + bounds.h - 32) return true;
    }
    return false;
}
}  // namespace

WindowPlacement LoadWindowPlacement(int width, int height, bool sizeGiven) {
    auto& prefs = engine::Prefs();
    WindowPlacement p;
    p.width = width;
    p.height = height;
    if (!sizeGiven && prefs.HasKey("WindowWidth") && prefs.HasKey("WindowHeight")) {
        p.width = std::clamp(prefs.GetInt("WindowWidth", width), 320, 16384);
        p.height = std::clamp(prefs.GetInt("WindowHeight", height), 180, 16384);
    }
    if (prefs.HasKey("WindowX") && prefs.HasKey("WindowY")) {
        p.x = prefs.GetInt("WindowX", 0);
        p.y = prefs.GetInt("WindowY", 0);
        p.placed = OnADisplay(p.x, p.y, p.width);
    }
    p.fullscreen = prefs.GetInt("WindowFullScreen", 0) != 0;
    return p;
}

void SaveWindowPlacement(SDL_Window* window, bool fullscreen) {
    auto& prefs = engine::Prefs();
    // Each change is a save of the preference file: only what moved is written.
    auto keep = [&](const char* key, int value) {
        if (!prefs.HasKey(key) || prefs.GetInt(key, value + 1) != value) prefs.SetInt(key, value);
    };
    if (!fullscreen) {
        // Full screen's size and place are the display's; the windowed ones stay as they were.
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &width, &height);
        keep("WindowX", x);
        keep("WindowY", y);
        keep("WindowWidth", width);
        keep("WindowHeight", height);
    }
    keep("WindowFullScreen", fullscreen ? 1 : 0);
}

}  // namespace swapshot
