// The title world's and the ending's components, as templates and scenes name them, with their fields.
#include "app/game_components.h"
#include "engine/registry.h"
#include "menus/ending_message_manager.h"
#include "menus/ending_message_text.h"
#include "menus/ending_no_death_clear_manager.h"
#include "menus/ending_text_input_field.h"
#include "menus/title_manager.h"
#include "menus/title_start_text.h"
#include "menus/title_unscaled_animation.h"

namespace swapshot {

/// Registers the components of the title world and the ending (after the game's own stage objects).
void RegisterMenuComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = engine::Registry::Get();
    engine::EnumNames kinds;
    for (int i = 0; i < kSOTypeCount; ++i) kinds.emplace_back(SOTypeName(static_cast<SOType>(i)), i);

    r.Register<TitleManager>("TitleManager")
        .Field("CubeSets", &TitleManager::CubeSets)
        .Field("TextObjects", &TitleManager::TextObjects);
    r.Register<StartText>("StartText")
        .Enum("sotype", &StageObject::sotype, kinds)
        .Field("SOstate", &StageObject::SOstate)
        .Field("StageSelectHole", &StartText::StageSelectHole)
        .Field("ArrowID", &StartText::ArrowID);
    r.Register<unscaledAnimation>("unscaledAnimation");

    r.Register<MessageManager>("MessageManager")
        .Field("MessageAnim", &MessageManager::MessageAnim)
        .Field("NameField", &MessageManager::NameField)
        .Field("ConfirmButton", &MessageManager::ConfirmButton);
    r.Register<MessageText>("MessageText")
        .Enum("Message", &MessageText::Message,
              {{"ElapsedTime", static_cast<int>(MessageType::ElapsedTime)},
               {"DieCount", static_cast<int>(MessageType::DieCount)},
               {"ElapsedTime_NoDeath", static_cast<int>(MessageType::ElapsedTime_NoDeath)}});
    r.Register<NoDeathClearManager>("NoDeathClearManager")
        .Field("preLogo", &NoDeathClearManager::preLogo)
        .Field("ParentCamvas", &NoDeathClearManager::ParentCamvas)
        .Field("perticaLogos", &NoDeathClearManager::perticaLogos);
    r.Register<TextInputField>("TextInputField")
        .Field("sortingOrder", &TextInputField::sortingOrder)
        .Field("rect", &TextInputField::rect)
        .Field("text", &TextInputField::text)
        .Field("placeholder", &TextInputField::placeholder)
        .Field("characterLimit", &TextInputField::characterLimit)
        .Field("textSize", &TextInputField::textSize)
        .Field("color", &TextInputField::color)
        .Field("textColor", &TextInputField::textColor)
        .Field("placeholderColor", &TextInputField::placeholderColor)
        .Field("compositionColor", &TextInputField::compositionColor)
        .Field("outlineColor", &TextInputField::outlineColor);
}

}  // namespace swapshot
