#pragma once
// Work shared out among forked copies of this process, for the solver's searches.
#include <cstddef>
#include <functional>
#include <string>

namespace swapshot {

/// Runs `work(i)` for i = 0..count-1, each in a forked copy of this process (which carries the whole world,
/// physics included, and every process-wide service, so copies never share anything), at most `workers` at
/// once. `consume(i, text)` sees the results in index order whatever finishes first; when it returns true
/// no more are started and those under way are ended. Returns how many were consumed. With `workers` 0 or
/// less each piece runs in this process, one after the other, in the same order.
size_t RunForked(size_t count, int workers, const std::function<std::string(size_t)>& work,
                 const std::function<bool(size_t, const std::string&)>& consume,
                 const std::function<bool()>& stop = nullptr);

}  // namespace swapshot
