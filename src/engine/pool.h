#pragma once
// Memory for the scene's many small parts: objects, components and their handle cells.
#include <cstddef>

namespace engine {

/// A block of at least `bytes` bytes, 16-byte aligned. Blocks up to a few hundred bytes come from slabs kept
/// for the whole run and are reused by size, so a stage of thousands of parts is made and freed in a few
/// instructions a part and its parts lie close together in memory. Main thread only, as the scene is.
void* PoolAllocate(std::size_t bytes);
/// Gives back a block from PoolAllocate; `bytes` is the size it was asked for.
void PoolFree(void* block, std::size_t bytes) noexcept;

/// A standard allocator over the pool, for the short lists every object carries.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    static_assert(alignof(T) <= 16, "pool blocks are 16-byte aligned");
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine
