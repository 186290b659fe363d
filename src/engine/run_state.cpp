/*
 * Keeps one slot per value type in a function-local list, so one loop can reset them all.
 */
#include "engine/run_state.h"

namespace engine {

std::vector<std::unique_ptr<RunStateStore::Slot>>& RunStateStore::Slots() {
    static std::vector<std::unique_ptr<Slot>> slots;
    return slots;
}

void RunStateStore::ResetAll() {
    for (auto& slot : Slots()) slot->Reset();
}

}  // namespace engine
