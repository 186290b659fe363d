#pragma once
// First-play hints: a highlight that shows where to shoot, stepped on as the player shifts with each target.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class Player;
class MoveCamera;

class Tutorial : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> TouchList;
    engine::TemplateRef highlightTemplate;
    engine::Ref<engine::GameObject> currentObject;
    engine::Ref<Player> playerComp;
    engine::Ref<MoveCamera> cameraComp;
    bool shifting = false;
    int currentNum = 0;

    static constexpr const char* kTypeName = "Tutorial";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Finds the player; on the stage select world of a fresh run it starts with the hint done.
    void Start() override;
    /// Moves the highlight on as the player shifts with each listed target in turn.
    void Update(float dt) override;
};

}  // namespace swapshot
