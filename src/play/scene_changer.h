#pragma once
// Lets a control load a scene by name.
#include <string>

#include "engine/object.h"

namespace swapshot {

/// Lets a control load a scene by name.
class SceneChanger : public engine::Component {
public:
    static constexpr const char* kTypeName = "SceneChanger";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Loads the named scene.
    void ChangeTo(const std::string& SceneName);
};

}  // namespace swapshot
