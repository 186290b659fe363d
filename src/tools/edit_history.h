#pragma once
// The editor's undo and redo: the stage code after each change, and where the author stands among them.
#include <cstddef>
#include <string>
#include <vector>

namespace swapshot {

class EditHistory {
public:
    /// Forgets every step; `code` is the only one.
    void Reset(const std::string& code);
    /// Records `code` as the next step, dropping the steps that were undone; false (nothing recorded) when it
    /// is the step the author stands on.
    bool Commit(const std::string& code);
    /// Steps back or forward; the stage code to rebuild, or null at either end.
    const std::string* Undo();
    const std::string* Redo();
    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ + 1 < steps_.size(); }
    /// The stage code the author stands on.
    const std::string& Current() const { return steps_[index_]; }

private:
    std::vector<std::string> steps_{std::string()};
    std::size_t index_ = 0;
};

}  // namespace swapshot
