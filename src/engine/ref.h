#pragma once
// Weak handles: a reference to an object or component that reads as empty once its target is gone.
#include <memory>

namespace engine {

/// Base of everything a weak handle can point at. The cell outlives the object and is cleared on destruction.
class Tracked {
public:
    Tracked() : cell_(std::make_shared<Tracked*>(this)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { *cell_ = nullptr; }
    /// The cell every Ref to this object shares; it turns null when the object goes.
    const std::shared_ptr<Tracked*>& Cell() const { return cell_; }

private:
    std::shared_ptr<Tracked*> cell_;
};

/// A weak handle to a T: empty when never set or when the target has been destroyed since.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) cell_ = static_cast<const Tracked*>(target)->Cell();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or null once it is gone.
    T* get() const { return cell_ && *cell_ ? static_cast<T*>(*cell_) : nullptr; }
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
    void reset() { cell_.reset(); }

private:
    std::shared_ptr<Tracked*> cell_;
};

}  // namespace engine
