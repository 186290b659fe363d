#pragma once
// Timed sequences: C++20 coroutines owned by a component, resumed once per frame after the per-frame steps.
//
//   Sequence Blink() { co_await Wait(0.5f); Hide(); co_await NextFrame(); Show(); }
//   StartSequence(Blink());
#include <exception>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

/// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { None, Seconds, Frame } kind = Kind::None;
    double untilClock = 0;     // scaled game clock at which a Seconds wait ends
    long long sinceFrame = 0;  // frame in which the wait began; a wait never ends in that same frame
};

class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        /// The coroutine protocol: a sequence starts suspended and ends held, so its owner runs and destroys it.
        Sequence get_return_object() { return Sequence(coroutine_handle<promise_type>::from_promise(*this)); }
        suspend_always initial_suspend() noexcept { return {}; }
        suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    /// Takes over the other sequence, ending this one first.
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { Destroy(); }

    /// Whether the sequence ran to its end (or holds none).
    bool Done() const { return !handle_ || handle_.done(); }
    /// The coroutine, for the world that resumes it.
    Handle handle() const { return handle_; }
    /// What the sequence is waiting for now.
    SequenceWait& wait() { return handle_.promise().wait; }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// The clock and frame a new wait measures from; set by the world before it runs game code.
struct SequenceClock {
    static inline double scaledClock = 0;
    static inline long long frame = 0;
};

/// co_await Wait(seconds): resume once `seconds` of scaled game time have passed (never in the same frame).
struct Wait {
    float seconds;
    explicit Wait(float s) : seconds(s) {}
    /// The awaiter protocol: always suspends and records the wait for the world.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& w = h.promise().wait;
        w.kind = SequenceWait::Kind::Seconds;
        w.untilClock = SequenceClock::scaledClock + seconds;
        w.sinceFrame = SequenceClock::frame;
    }
    void await_resume() const noexcept {}
};

/// co_await NextFrame(): resume at the next frame's sequence pass.
struct NextFrame {
    /// The awaiter protocol: always suspends and records the wait for the world.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& w = h.promise().wait;
        w.kind = SequenceWait::Kind::Frame;
        w.sinceFrame = SequenceClock::frame;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
