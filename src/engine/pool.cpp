#include "engine/pool.h"

#include <new>
#include <vector>

// Under AddressSanitizer every block is a heap block of its own, so a part used after it was freed is still
// caught there.
#if defined(__SANITIZE_ADDRESS__)
#define SWAPSHOT_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWAPSHOT_POOL_PASSTHROUGH 1
#endif
#endif

namespace engine {

#ifdef SWAPSHOT_POOL_PASSTHROUGH

void* PoolAllocate(std::size_t bytes) { return ::operator new(bytes, std::align_val_t(16)); }

void PoolFree(void* block, std::size_t) noexcept {
    if (block) ::operator delete(block, std::align_val_t(16));
}

#else

namespace {

constexpr std::size_t kGrain = 16;     // block sizes are multiples of this, and blocks are aligned to it
constexpr std::size_t kLargest = 512;  // larger blocks go to the heap
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free[kClasses] = {};
    char* bump = nullptr;  // the unused tail of the newest slab
    char* bumpEnd = nullptr;
    // Every slab, never freed: blocks of all sizes are carved from them. Listed so that leak checkers see a slab
    // whose blocks are all free (reachable only by pointers into it) as held.
    std::vector<void*> slabs;

    // Out of line: the common path, a pop from a free list, then needs no registers saved.
    [[gnu::noinline]] char* Carve(std::size_t bytes) {
        if (static_cast<std::size_t>(bumpEnd - bump) < bytes) {
            bump = static_cast<char*>(::operator new(kSlabBytes, std::align_val_t(kGrain)));
            bumpEnd = bump + kSlabBytes;
            slabs.push_back(bump);
        }
        char* block = bump;
        bump += bytes;
        return block;
    }
};

Pool& ThePool() {
    // Never destroyed: parts still alive while the program exits give their blocks back to it.
    static Pool* pool = new Pool;
    return *pool;
}

constexpr std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* PoolAllocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes, std::align_val_t(kGrain));
    Pool& pool = ThePool();
    const std::size_t k = ClassOf(bytes);
    if (FreeBlock* block = pool.free[k]) {
        pool.free[k] = block->next;
        // The next block of this size is asked for soon (a stage makes its parts by the thousand), and its link is
        // read then: fetched now, the wait for memory overlaps the work until then.
        __builtin_prefetch(block->next, 1);
        return block;
    }
    return pool.Carve((k + 1) * kGrain);
}

void PoolFree(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(block, std::align_val_t(kGrain));
        return;
    }
    Pool& pool = ThePool();
    const std::size_t k = ClassOf(bytes);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = pool.free[k];
    pool.free[k] = freed;
}

#endif

}  // namespace engine
