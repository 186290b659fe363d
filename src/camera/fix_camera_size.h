#pragma once
// Keeps the camera's picture at one aspect ratio, with bars above and below or left and right.
#include "engine/math.h"
#include "engine/object.h"

namespace swapshot {

class FixCameraSize : public engine::Component {
public:
    float x_aspect = 16;
    float y_aspect = 9;

    static constexpr const char* kTypeName = "FixCameraSize";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Fits the viewport to the screen at once.
    void Awake() override;
    /// A window resized since the last frame gets its bars again (the picture never stretches).
    void Update(float dt) override;

    /// The viewport for a screen of `screenWidth` × `screenHeight` pixels and the target ratio.
    static engine::Rect calcRect(int screenWidth, int screenHeight, float width, float height);

private:
    void Apply();
    int appliedWidth_ = 0, appliedHeight_ = 0;
};

}  // namespace swapshot
