/*
 * Watches the button on the same object every frame and asks the world for the registered scene
 * name, unless a scene load is already pending.
 */
#include "tools/open_editor_button.h"

#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace swapshot {

void OpenEditorButton::Register() {
    engine::Registry::Get()
        .Register<OpenEditorButton>(OpenEditorButton::kTypeName)
        .Field("sceneName", &OpenEditorButton::sceneName);
}

void OpenEditorButton::Update(float) {
    auto* button = gameObject().GetComponent<engine::UIButton>();
    if (button && button->clicked() && !world().sceneLoadPending()) world().LoadScene(sceneName);
}

}  // namespace swapshot
