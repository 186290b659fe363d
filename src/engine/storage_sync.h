#pragma once
// Where the data folder lives in a browser's lasting storage (the web build mounts it over IndexedDB), a durable
// write is only kept once the folder is copied back there. Natively a write is on disk already.

namespace engine {

/// Hands the data folder's finished writes to lasting storage: in the browser a copy to IndexedDB starts (one at a
/// time; writes made while one runs are copied by one more afterwards); natively nothing to do.
void SyncStorage();

}  // namespace engine
