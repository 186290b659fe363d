#pragma once
// State that lasts the whole run, across scene loads (the current stage, the music channel, the sound
// requests…). Each holder type has one value in one store; ResetRunState puts every value back to the
// state of a new run (tests start each case from it).
#include <memory>
#include <vector>

namespace engine {

class RunStateStore {
public:
    /// The run's one value of `T`, made (value-initialised) on first use.
    template <class T>
    static T& Get() {
        static T* const value = Add<T>();
        return *value;
    }
    /// Every value made so far back to a value-initialised `T`.
    static void ResetAll();

private:
    struct Slot {
        virtual ~Slot() = default;
        virtual void Reset() = 0;
    };
    template <class T>
    struct Holder final : Slot {
        T value{};
        void Reset() override { value = T{}; }
    };
    template <class T>
    static T* Add() {
        auto holder = std::make_unique<Holder<T>>();
        T* value = &holder->value;
        Slots().push_back(std::move(holder));
        return value;
    }
    static std::vector<std::unique_ptr<Slot>>& Slots();
};

/// The run's value of `T` (see RunStateStore).
template <class T>
T& RunState() {
    return RunStateStore::Get<T>();
}

/// Puts all state that lasts the run back to the state of a new run.
inline void ResetRunState() { RunStateStore::ResetAll(); }

/// Starts a run as a new process would, for every harness that plays many runs in one process (the solver,
/// the tests, the fuzzers, the benches): the run's state back to its start (the random stream with it), the
/// debug log empty, and the preference and analytics stores empty and in memory, so that nothing is written.
void StartFreshRun();

}  // namespace engine
