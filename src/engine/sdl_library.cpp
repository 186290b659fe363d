/*
 * In native builds this defines the SDL and SDL_ttf functions the game calls, each forwarding
 * through a table of pointers that is filled from the shared library on first use. The two
 * function lists drive everything: the same entries produce the table members, the binding calls
 * and the forwarders, so a new SDL call needs one new list line. Hints set before SDL is open wait
 * in a queue and are applied while its table is being filled. The web build links both libraries,
 * so there only the hint and quit helpers remain, calling SDL directly.
 */
#include "engine/sdl_library.h"

#include <SDL.h>
#include <SDL_ttf.h>

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared_library.h"

// The SDL and SDL_ttf functions the game calls, with their parameters as SDL's headers declare them (a wrong type
// is a conflicting declaration), and the arguments to pass on. SDL_Log, whose arguments vary, goes through
// SDL_LogMessageV below.
// clang-format off
#define SWAPSHOT_SDL_FUNCTIONS(X) \
    X(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled)) \
    X(SDL_Surface *, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format)) \
    X(SDL_Renderer *, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags)) \
    X(SDL_Renderer *, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface)) \
    X(SDL_Cursor *, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id)) \
    X(SDL_Texture *, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h)) \
    X(SDL_Texture *, SDL_CreateTextureFromSurface, (SDL_Renderer * renderer, SDL_Surface * surface), (renderer, surface)) \
    X(SDL_Window *, SDL_CreateWindow, (const char *title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags)) \
    X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer)) \
    X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture)) \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window)) \
    X(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType)) \
    X(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor)) \
    X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface)) \
    X(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int *w, int *h), (window, w, h)) \
    X(void, SDL_GameControllerClose, (SDL_GameController *gamecontroller), (gamecontroller)) \
    X(SDL_GameController *, SDL_GameControllerFromInstanceID, (SDL_JoystickID joyid), (joyid)) \
    X(Sint16, SDL_GameControllerGetAxis, (SDL_GameController *gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis)) \
    X(SDL_GameControllerAxis, SDL_GameControllerGetAxisFromString, (const char *str), (str)) \
    X(Uint8, SDL_GameControllerGetButton, (SDL_GameController *gamecontroller, SDL_GameControllerButton button), (gamecontroller, button)) \
    X(SDL_GameControllerButton, SDL_GameControllerGetButtonFromString, (const char *str), (str)) \
    X(const char*, SDL_GameControllerGetStringForAxis, (SDL_GameControllerAxis axis), (axis)) \
    X(const char*, SDL_GameControllerGetStringForButton, (SDL_GameControllerButton button), (button)) \
    X(SDL_GameController *, SDL_GameControllerOpen, (int joystick_index), (joystick_index)) \
    X(char *, SDL_GetClipboardText, (void), ()) \
    X(int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode * mode), (displayIndex, mode)) \
    X(const char *, SDL_GetCurrentVideoDriver, (void), ()) \
    X(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect * rect), (displayIndex, rect)) \
    X(const char *, SDL_GetError, (void), ()) \
    X(Uint32, SDL_GetGlobalMouseState, (int *x, int *y), (x, y)) \
    X(SDL_Keycode, SDL_GetKeyFromName, (const char *name), (name)) \
    X(const char *, SDL_GetKeyName, (SDL_Keycode key), (key)) \
    X(SDL_Window *, SDL_GetKeyboardFocus, (void), ()) \
    X(SDL_Keymod, SDL_GetModState, (void), ()) \
    X(SDL_Window *, SDL_GetMouseFocus, (void), ()) \
    X(Uint32, SDL_GetMouseState, (int *x, int *y), (x, y)) \
    X(int, SDL_GetNumTouchFingers, (SDL_TouchID touchID), (touchID)) \
    X(int, SDL_GetNumVideoDisplays, (void), ()) \
    X(Uint64, SDL_GetPerformanceCounter, (void), ()) \
    X(Uint64, SDL_GetPerformanceFrequency, (void), ()) \
    X(int, SDL_GetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode *blendMode), (renderer, blendMode)) \
    X(int, SDL_GetRenderDrawColor, (SDL_Renderer * renderer, Uint8 * r, Uint8 * g, Uint8 * b, Uint8 * a), (renderer, r, g, b, a)) \
    X(SDL_Texture *, SDL_GetRenderTarget, (SDL_Renderer *renderer), (renderer)) \
    X(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info), (renderer, info)) \
    X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int *w, int *h), (renderer, w, h)) \
    X(SDL_Scancode, SDL_GetScancodeFromName, (const char *name), (name)) \
    X(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window)) \
    X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window)) \
    X(void, SDL_GetWindowPosition, (SDL_Window * window, int *x, int *y), (window, x, y)) \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int *w, int *h), (window, w, h)) \
    X(int, SDL_Init, (Uint32 flags), (flags)) \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags)) \
    X(SDL_bool, SDL_IntersectRect, (const SDL_Rect * A, const SDL_Rect * B, SDL_Rect * result), (A, B, result)) \
    X(int, SDL_PollEvent, (SDL_Event * event), (event)) \
    X(void, SDL_PumpEvents, (void), ()) \
    X(int, SDL_QueryTexture, (SDL_Texture * texture, Uint32 * format, int *access, int *w, int *h), (texture, format, access, w, h)) \
    X(void, SDL_Quit, (void), ()) \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags)) \
    X(SDL_RWops *, SDL_RWFromConstMem, (const void *mem, int size), (mem, size)) \
    X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer)) \
    X(int, SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect * srcrect, const SDL_Rect * dstrect), (renderer, texture, srcrect, dstrect)) \
    X(int, SDL_RenderCopyF, (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect * srcrect, const SDL_FRect * dstrect), (renderer, texture, srcrect, dstrect)) \
    X(int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect * rect), (renderer, rect)) \
    X(int, SDL_RenderGeometry, (SDL_Renderer *renderer, SDL_Texture *texture, const SDL_Vertex *vertices, int num_vertices, const int *indices, int num_indices), (renderer, texture, vertices, num_vertices, indices, num_indices)) \
    X(int, SDL_RenderGeometryRaw, (SDL_Renderer *renderer, SDL_Texture *texture, const float *xy, int xy_stride, const SDL_Color *color, int color_stride, const float *uv, int uv_stride, int num_vertices, const void *indices, int num_indices, int size_indices), (renderer, texture, xy, xy_stride, color, color_stride, uv, uv_stride, num_vertices, indices, num_indices, size_indices)) \
    X(void, SDL_RenderGetClipRect, (SDL_Renderer * renderer, SDL_Rect * rect), (renderer, rect)) \
    X(void, SDL_RenderGetScale, (SDL_Renderer * renderer, float *scaleX, float *scaleY), (renderer, scaleX, scaleY)) \
    X(void, SDL_RenderGetViewport, (SDL_Renderer * renderer, SDL_Rect * rect), (renderer, rect)) \
    X(SDL_bool, SDL_RenderIsClipEnabled, (SDL_Renderer * renderer), (renderer)) \
    X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer)) \
    X(int, SDL_RenderReadPixels, (SDL_Renderer * renderer, const SDL_Rect * rect, Uint32 format, void *pixels, int pitch), (renderer, rect, format, pixels, pitch)) \
    X(int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect * rect), (renderer, rect)) \
    X(int, SDL_RenderSetViewport, (SDL_Renderer * renderer, const SDL_Rect * rect), (renderer, rect)) \
    X(int, SDL_SetClipboardText, (const char *text), (text)) \
    X(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor)) \
    X(SDL_bool, SDL_SetHint, (const char *name, const char *value), (name, value)) \
    X(SDL_bool, SDL_SetHintWithPriority, (const char *name, const char *value, SDL_HintPriority priority), (name, value, priority)) \
    X(int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode), (renderer, blendMode)) \
    X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a)) \
    X(int, SDL_SetRenderTarget, (SDL_Renderer *renderer, SDL_Texture *texture), (renderer, texture)) \
    X(int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha)) \
    X(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode)) \
    X(int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b)) \
    X(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode)) \
    X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags)) \
    X(int, SDL_ShowCursor, (int toggle), (toggle)) \
    X(void, SDL_StartTextInput, (void), ()) \
    X(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect * rect, const void *pixels, int pitch), (texture, rect, pixels, pitch)) \
    X(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y)) \
    X(void, SDL_free, (void *mem), (mem))

// Entries have the same four columns as the SDL list: result type, name, parenthesised parameter
// list and the arguments to pass on. They are kept apart because they bind from a different
// library and forward through a different table.
#define SWAPSHOT_TTF_FUNCTIONS(X) \
    X(void, TTF_CloseFont, (TTF_Font *font), (font)) \
    X(int, TTF_FontHeight, (const TTF_Font *font), (font)) \
    X(int, TTF_Init, (void), ()) \
    X(TTF_Font *, TTF_OpenFont, (const char *file, int ptsize), (file, ptsize)) \
    X(void, TTF_Quit, (void), ()) \
    X(SDL_Surface *, TTF_RenderUTF8_Blended, (TTF_Font *font, const char *text, SDL_Color fg), (font, text, fg)) \
    X(int, TTF_SizeUTF8, (TTF_Font *font, const char *text, int *w, int *h), (font, text, w, h)) \
    X(int, TTF_WasInit, (void), ())
// clang-format on

namespace engine {
namespace {

// Makes one member per list entry, for example `decltype(&::SDL_Init) SDL_Init = nullptr;`. The
// pointer type, calling convention included, comes from SDL's own declaration, and the leading
// `::` is needed because the member has the same name as the global function.
#define SWAPSHOT_SDL_SLOT(result, name, parameters, arguments) decltype(&::name) name = nullptr;
// SDL_LogMessageV is added by hand instead of through the list, since a list entry would also
// define a global forwarder for it. Only SDL_Log below uses this pointer.
struct SdlFunctions {
    SWAPSHOT_SDL_FUNCTIONS(SWAPSHOT_SDL_SLOT)
    decltype(&::SDL_LogMessageV) SDL_LogMessageV = nullptr;
};
struct TtfFunctions {
    SWAPSHOT_TTF_FUNCTIONS(SWAPSHOT_SDL_SLOT)
};
#undef SWAPSHOT_SDL_SLOT

// Tells whether the SDL table has been filled, not whether SDL_Init has run. It is written under
// gHintsMutex, but QuitSdl reads it without the lock, which is why it is atomic.
std::atomic<bool> gSdlOpen = false;
std::atomic<bool> gTtfOpen = false;
// Guards gHints together with the change of gSdlOpen to true, so that a hint is either queued in
// time to be applied or sent straight to SDL.
std::mutex gHintsMutex;
// The strings are copies, so a caller's buffers need not outlive its SetSdlHint call.
std::vector<std::pair<std::string, std::string>> gHints;  // set before SDL opened, applied as it opens

// Without SDL the game cannot go on: what the dynamic loader said when SDL was linked, said now.
[[noreturn]] void CannotOpen(const std::string& why) {
    std::fprintf(stderr, "swapshot: cannot open %s\n", why.c_str());
    std::fflush(stderr);
    // Ends the process without running atexit handlers or static destructors. As this never
    // returns, the table builders below cannot hand out a table after a failed load.
    std::_Exit(127);
}

// The table is a function-local static, so the first call to any SDL forwarder loads the library.
// Threads that arrive meanwhile wait for the initialiser to finish, and later calls just return
// the filled table.
const SdlFunctions& Sdl() {
    static const SdlFunctions table = [] {
        // This object is gone when the initialiser returns, while the pointers bound from it are
        // used for the rest of the process. They therefore rely on the library staying loaded
        // after its SharedLibrary is destroyed.
        SharedLibrary library(SWAPSHOT_SDL_LIBRARY);
        SdlFunctions functions;
#define SWAPSHOT_SDL_BIND(result, name, parameters, arguments) library.Bind(functions.name, #name);
        // Expands to one call per entry, such as `library.Bind(functions.SDL_Init, "SDL_Init");`,
        // so the symbol looked up is spelled exactly like the member.
        SWAPSHOT_SDL_FUNCTIONS(SWAPSHOT_SDL_BIND)
#undef SWAPSHOT_SDL_BIND
        library.Bind(functions.SDL_LogMessageV, "SDL_LogMessageV");
        // Tested before the first bound pointer is called, which happens with the hints just
        // below.
        if (!library.ok()) CannotOpen(library.error());
        // Held until the initialiser returns, so applying the queue and raising the flag are one
        // step to SetSdlHint. If the lock were released between them, a hint could be queued after
        // the loop had passed and never reach SDL.
        std::lock_guard lock(gHintsMutex);
        // Calls through the local table, because the global SDL_SetHint forwards to Sdl() and
        // would re-enter this static while it is still being initialised. Hints go in the order
        // they were set, so if one name was queued with "0" and then "1", SDL ends up with "1".
        for (const auto& [name, value] : gHints) functions.SDL_SetHint(name.c_str(), value.c_str());
        gHints.clear();
        gSdlOpen = true;
        return functions;
    }();
    return table;
}

// Works like Sdl(), with its own library and table. Since it opens SDL first, a program whose
// first call is TTF_Init still gets its queued hints applied.
const TtfFunctions& Ttf() {
    static const TtfFunctions table = [] {
        Sdl();  // SDL_ttf brings SDL along; the hints apply before either is used
        SharedLibrary library(SWAPSHOT_TTF_LIBRARY);
        TtfFunctions functions;
#define SWAPSHOT_SDL_BIND(result, name, parameters, arguments) library.Bind(functions.name, #name);
        SWAPSHOT_TTF_FUNCTIONS(SWAPSHOT_SDL_BIND)
#undef SWAPSHOT_SDL_BIND
        if (!library.ok()) CannotOpen(library.error());
        // Set only after every binding has succeeded, so QuitSdl can take it to mean that TTF_Quit
        // may be called without loading anything.
        gTtfOpen = true;
        return functions;
    }();
    return table;
}

}  // namespace

// Setting a hint early does not load SDL: until the table is filled the pair is only stored.
void SetSdlHint(const char* name, const char* value) {
    {
        // The inner block ends the lock before SDL is called. SDL can run hint callbacks from
        // inside SDL_SetHint, and a callback that set another hint through this function would
        // otherwise wait on a mutex its own thread holds.
        std::lock_guard lock(gHintsMutex);
        if (!gSdlOpen) {
            // Both pointers must be non-null here, since a std::string is built from each.
            gHints.emplace_back(name, value);
            return;
        }
    }
    SDL_SetHint(name, value);
}

// The flags keep a quit from loading a library merely to shut it down, as the forwarders would do.
// They are not lowered afterwards: the tables stay bound, so SDL can be initialised again later in
// the same process.
void QuitSdl() {
    // SDL_ttf is built on SDL, so it is shut down first.
    if (gTtfOpen) TTF_Quit();
    if (gSdlOpen) SDL_Quit();
}

}  // namespace engine

// Defines the real global function, for example `int SDL_Init(Uint32 flags) { return
// engine::Sdl().SDL_Init(flags); }` with C linkage. The `return` also suits void entries, because
// C++ lets a void function return a void expression.
#define SWAPSHOT_SDL_FORWARD(result, name, parameters, arguments) \
    extern "C" result SDLCALL name parameters { return engine::Sdl().name arguments; }
// Differs from the SDL forwarder only in using Ttf(), so the first TTF call opens both libraries.
#define SWAPSHOT_TTF_FORWARD(result, name, parameters, arguments) \
    extern "C" result SDLCALL name parameters { return engine::Ttf().name arguments; }
// Expanded outside the namespace so that the definitions match the global declarations in SDL's
// headers.
SWAPSHOT_SDL_FUNCTIONS(SWAPSHOT_SDL_FORWARD)
SWAPSHOT_TTF_FUNCTIONS(SWAPSHOT_TTF_FORWARD)
#undef SWAPSHOT_SDL_FORWARD
#undef SWAPSHOT_TTF_FORWARD

extern "C" void SDLCALL SDL_Log(const char* format, ...) {
    // C++ cannot pass a `...` on to another variadic function, so the arguments are packed into a
    // va_list for the variant that accepts one.
    std::va_list arguments;
    va_start(arguments, format);
    // The category and priority are the ones SDL_Log itself uses, so messages are filtered and
    // printed as they would be by SDL's own function.
    engine::Sdl().SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, format, arguments);
    va_end(arguments);
}

#else  // the web build links SDL and SDL_ttf

namespace engine {

// No queue is needed here: SDL is linked in, so it can take a hint at any time.
void SetSdlHint(const char* name, const char* value) { SDL_SetHint(name, value); }

// With no table flags in this build, SDL_ttf is asked whether it was initialised, and is again
// shut down before SDL.
void QuitSdl() {
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

}  // namespace engine

#endif
