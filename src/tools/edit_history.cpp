/*
 * Keeps whole stage codes in a list that is never empty, with an index that undo and redo move.
 */
#include "tools/edit_history.h"

namespace swapshot {

void EditHistory::Reset(const std::string& code) {
    steps_.assign(1, code);
    index_ = 0;
}

bool EditHistory::Commit(const std::string& code) {
    if (code == steps_[index_]) return false;
    steps_.resize(index_ + 1);
    steps_.push_back(code);
    index_ = steps_.size() - 1;
    return true;
}

const std::string* EditHistory::Undo() {
    if (!CanUndo()) return nullptr;
    // Points into steps_, so a later Commit or Reset can invalidate it.
    return &steps_[--index_];
}

const std::string* EditHistory::Redo() {
    if (!CanRedo()) return nullptr;
    return &steps_[++index_];
}

}  // namespace swapshot
