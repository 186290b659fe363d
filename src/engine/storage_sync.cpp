#include "engine/storage_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void SyncStorage() {
#ifdef __EMSCRIPTEN__
    // The page mounts the folder and sets Module.swapshotSync up (web/shell.html); a page without it keeps nothing.
    EM_ASM({
        if (Module.swapshotSync) Module.swapshotSync();
    });
#endif
}

}  // namespace engine
