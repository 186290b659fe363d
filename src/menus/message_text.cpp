/*
 * Fills a text label with one stored record, worded by message type and language. Start reads the
 * play time and the death count from the preferences and hands both to Text, which uses the one
 * its type calls for and keeps no state.
 */
#include "menus/message_text.h"

#include <cmath>

#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "play/language.h"

namespace swapshot {

void MessageText::Register() {
    engine::Registry::Get().Register<MessageText>(kTypeName).Enum(
        "Message", &MessageText::Message,
        {{"ElapsedTime", static_cast<int>(MessageType::ElapsedTime)},
         {"DieCount", static_cast<int>(MessageType::DieCount)},
         {"ElapsedTime_NoDeath", static_cast<int>(MessageType::ElapsedTime_NoDeath)}});
}

std::string MessageText::Text(MessageType type, float elapsedTime, int dieCount, bool english) {
    // Whole seconds, cut towards zero: 59.99 s is still 0 minutes 59 seconds.
    const long long t = static_cast<long long>(std::trunc(elapsedTime));
    // Minutes are not split into hours: 3725.9 s is cut to 3725 and reads 62 minutes 5 seconds.
    const std::string minutes = std::to_string(t / 60), seconds = std::to_string(t % 60);
    if (english) {
        switch (type) {
            case MessageType::ElapsedTime:
                return "\n\nspent " + minutes + " min " + seconds + " s...";
            case MessageType::ElapsedTime_NoDeath:
                return "\n\nspent " + minutes + " min " + seconds + " s.";
            case MessageType::DieCount:
                // The line breaks and the 22 spaces are layout: they set the count lower and
                // further right than the play time.
                return "\n\n\n\n" + std::string(22, ' ') + "died " + std::to_string(dieCount) + " times";
        }
    }
    switch (type) {
        case MessageType::ElapsedTime:
            return "\n\n" + minutes + "分" + seconds + "秒過ごし...";
        case MessageType::ElapsedTime_NoDeath:
            return "\n\n" + minutes + "分" + seconds + "秒過ごしました。";
        case MessageType::DieCount:
            return "\n\n\n\n" + std::string(22, ' ') + std::to_string(dieCount) + "回死にました";
    }
    // Reached only with a value outside MessageType.
    return {};
}

void MessageText::Start() {
    auto* label = gameObject().GetComponent<engine::TextRenderer>();
    if (!label) return;
    // A record that was never stored reads as 0.
    label->text = Text(Message, engine::Prefs().GetFloat("elapsedTime", 0), engine::Prefs().GetInt("DieCount", 0),
                       CurrentLanguage() == Language::English);
}

}  // namespace swapshot
