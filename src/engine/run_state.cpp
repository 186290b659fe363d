/*
 * Holds the run-wide values in one shared list, and begins a new run by resetting them before
 * emptying the log and both stores.
 */
#include "engine/run_state.h"

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace engine {

std::vector<std::unique_ptr<RunStateStore::Slot>>& RunStateStore::Slots() {
    static std::vector<std::unique_ptr<Slot>> slots;
    return slots;
}

void RunStateStore::ResetAll() {
    for (auto& slot : Slots()) slot->Reset();
}

void StartFreshRun() {
    ResetRunState();
    Log::Clear();
    Prefs().OpenInMemory();
    AnalyticsService().OpenInMemory();
}

}  // namespace engine
