#pragma once
// The stage select world's "Today" hole, open once set 1 is cleared: flying into it plays the day's stage
// (DailyStageMaker), whose records are its own and never the progress's. Until the stage is made its rock
// cannot be shifted with, and its mark says that it is being made (or could not be).
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "play/hole_base.h"

namespace engine {
class Collider2D;
}

namespace swapshot {

class TodayHole : public HoleBase {
public:
    /// Where the hole stands in the world of each stage set (the first for set 1); a set without a place has none.
    std::vector<engine::Vec2> places;
    std::string LoadSceneName = "DecodeStage";
    static constexpr float MoveSceneDelay = 1;
    /// The game itself, run with --generate to make the stage (tests name the built binary).
    static inline std::string generatorProgram = "/proc/self/exe";

    static constexpr const char* kTypeName = "TodayHole";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Stands at the set's place and asks for the day's stage; hidden before set 1 is cleared.
    void Awake() override;
    void Init() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider2D& other) override;

    /// Whether the player has cleared set 1 by `progress`, which opens the hole.
    static bool OpenAt(int progress) { return progress / 10 >= 2; }
    /// The day as the hole and the stage card show it: "2027-01-02".
    static std::string DateText(int day);
    /// The rock the player swaps with to fly in (null once gone).
    engine::GameObject* rock() const { return rock_.get(); }

private:
    /// The rock on the hole, shiftable only once the stage is ready.
    void ShowReady(bool ready);
    engine::Sequence MoveScene();
    engine::Ref<engine::GameObject> rock_;
    bool settled_ = false;
};

}  // namespace swapshot
