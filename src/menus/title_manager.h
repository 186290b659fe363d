#pragma once
// Prepares the title world from the stored progress when the scene loads: opens further parts of the world,
// shows the letters of the unlocked stage sets, and puts the player back at the place of the set last played
// with the letters behind it turned round.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class TitleManager : public engine::Component {
public:
    /// Groups of world objects; element 0 is never touched, the others open once stage set 1 is cleared.
    std::vector<engine::Ref<engine::GameObject>> CubeSets;
    /// The title letters in a fixed order (each carries a StartText and a text label); reordered at load.
    std::vector<engine::Ref<engine::GameObject>> TextObjects;

    static constexpr const char* kTypeName = "TitleManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// The title preparation, before the first frame.
    void Start() override;

    /// Where the player reappears after playing stage set `set` (1 to 6).
    static engine::Vec3 TitlePlace(int set);

private:
    void PlacePlayer(int set);
    void ArrangeLetters(int set);

    engine::Ref<engine::GameObject> objPlayer;
};

}  // namespace swapshot
