#pragma once
// The title world's small way into the stage editor: its button loads the editing scene.
#include <string>

#include "engine/object.h"

namespace swapshot {

class OpenEditorButton : public engine::Component {
public:
    /// The scene the button opens.
    std::string sceneName = "Edit";

    static constexpr const char* kTypeName = "OpenEditorButton";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// A click on the UIButton of the same object loads the scene.
    void Update(float dt) override;
};

}  // namespace swapshot
