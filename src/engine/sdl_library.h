#pragma once
// SDL and SDL_ttf, opened when first called rather than linked: a headless run that draws nothing never loads them,
// nor the sixty libraries SDL brings with it (sound servers, X11, Wayland, D-Bus...), whose loading was most of
// the game's start. sdl_library.cpp defines each SDL function the game and Dear ImGui call, forwarding to the
// library's own; a call the list lacks fails at link time, never at run time. The web build links both.

namespace engine {

/// Sets SDL's hint `name` (as SDL_SetHint): at once when SDL is open, otherwise as it opens.
void SetSdlHint(const char* name, const char* value);
/// Quits SDL_ttf and SDL, each only if this run opened it.
void QuitSdl();

}  // namespace engine
