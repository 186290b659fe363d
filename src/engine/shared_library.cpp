#include "engine/shared_library.h"

#include <dlfcn.h>

namespace engine {

// The system's own loader rather than SDL_LoadObject: SDL itself is one of the libraries opened this way.
SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = soname_ + ": " + dlerror();
}

SharedLibrary::~SharedLibrary() {
    if (handle_ && !ok()) dlclose(handle_);
}

void* SharedLibrary::Find(const char* name) {
    if (!handle_) return nullptr;
    void* function = dlsym(handle_, name);
    if (!function && ok()) error_ = soname_ + ": no function " + name;
    return function;
}

}  // namespace engine
