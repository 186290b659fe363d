#pragma once
// Weak handles: a reference to an object or component that reads as empty once its target is gone.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/pool.h"

namespace engine {

class Tracked;

/// What every handle to one target shares: the target while it lives, and how many holders the cell has
/// (the target itself and each handle). Counted without atomics: handles belong to the main thread.
struct TrackCell {
    Tracked* target;
    uint32_t holders;

    static TrackCell* Make(Tracked* target) { return new (PoolAllocate(sizeof(TrackCell))) TrackCell{target, 1}; }
    void Hold() { ++holders; }
    void Release() {
        if (--holders == 0) PoolFree(this, sizeof(TrackCell));
    }
};

/// Base of everything a weak handle can point at. The cell outlives the object and is cleared on destruction.
/// Objects and components are made and freed by the thousand: their memory comes from the pool, and the cell
/// is made when the first handle is taken (most parts never have one).
class Tracked {
public:
    Tracked() = default;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() {
        if (!cell_) return;
        cell_->target = nullptr;
        cell_->Release();
    }
    /// The cell every Ref to this object shares; its target turns null when the object goes.
    TrackCell* Cell() const {
        if (!cell_) cell_ = TrackCell::Make(const_cast<Tracked*>(this));
        return cell_;
    }

    static void* operator new(std::size_t bytes) { return PoolAllocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { PoolFree(block, bytes); }

protected:
    /// A copy is a part of its own: no handle of the original names it.
    Tracked(const Tracked&) {}

private:
    mutable TrackCell* cell_ = nullptr;
};

/// A weak handle to a T: empty when never set or when the target has been destroyed since.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) Take(static_cast<const Tracked*>(target)->Cell());
    }
    Ref(const Ref& other) { Take(other.cell_); }
    Ref(Ref&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    Ref& operator=(const Ref& other) {
        if (other.cell_ != cell_) {
            reset();
            Take(other.cell_);
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            cell_ = std::exchange(other.cell_, nullptr);
        }
        return *this;
    }
    ~Ref() { reset(); }

    /// The target, or null once it is gone.
    T* get() const { return cell_ && cell_->target ? static_cast<T*>(cell_->target) : nullptr; }
    /// The target; check first when it may be gone.
    T* operator->() const { return get(); }
    /// The target; check first when it may be gone.
    T& operator*() const { return *get(); }
    /// Whether the target is still there.
    explicit operator bool() const { return get() != nullptr; }
    /// Whether both name the same live target (two gone targets are equal).
    bool operator==(const Ref& o) const { return get() == o.get(); }
    /// Whether this names that object.
    bool operator==(const T* o) const { return get() == o; }
    /// Lets go of the target.
    void reset() {
        if (cell_) std::exchange(cell_, nullptr)->Release();
    }

private:
    void Take(TrackCell* cell) {
        cell_ = cell;
        if (cell_) cell_->Hold();
    }
    TrackCell* cell_ = nullptr;
};

}  // namespace engine
