#include "engine/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

// The page sets these on Module (web/shell.html); a page without them holds nothing and lets every tab save.
bool PageHoldsGame() {
    return EM_ASM_INT({ return Module.swapshotHeld ? 1 : 0; }) != 0;
}

bool PageCoversGame() {
    return EM_ASM_INT({ return Module.swapshotCovered && Module.swapshotCovered() ? 1 : 0; }) != 0;
}

bool PageWritesSaves() {
    return EM_ASM_INT({ return "swapshotWritesSaves" in Module && !Module.swapshotWritesSaves ? 0 : 1; }) != 0;
}

#else

bool PageHoldsGame() { return false; }

bool PageCoversGame() { return false; }

bool PageWritesSaves() { return true; }

#endif

}  // namespace engine
