#pragma once
// A text label of the records screen: the stored play time or the death count, in Japanese.
#include <string>

#include "engine/object.h"

namespace swapshot {

enum class MessageType : int {
    ElapsedTime = 0,          // play time, ending "秒過ごし..."
    DieCount = 1,             // death count
    ElapsedTime_NoDeath = 2,  // play time, ending "秒過ごしました。"
};

class MessageText : public engine::Component {
public:
    MessageType Message = MessageType::ElapsedTime;

    static constexpr const char* kTypeName = "MessageText";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Writes the record into the label, before the label's first frame.
    void Start() override;

    /// The label's text for a record, from the stored play time (seconds) and death count.
    static std::string Text(MessageType type, float elapsedTime, int dieCount, bool english = false);
};

}  // namespace swapshot
