/*
 * Opens a library and looks up its functions; the error string also decides whether the destructor
 * unloads it.
 */
#include "engine/shared_library.h"

#include <SDL_loadso.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = SDL_LoadObject(soname);
    if (!handle_) error_ = soname_ + ": " + SDL_GetError();
}

SharedLibrary::~SharedLibrary() {
    if (handle_ && !ok()) SDL_UnloadObject(handle_);
}

void* SharedLibrary::Find(const char* name) {
    if (!handle_) return nullptr;
    void* function = SDL_LoadFunction(handle_, name);
    // Testing ok() keeps the first fault; later misses return null without replacing it.
    if (!function && ok()) error_ = soname_ + ": no function " + name;
    return function;
}

}  // namespace engine
