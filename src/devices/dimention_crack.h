#pragma once
// A crack in the world that carries shots, shiftable enemies and items to its partner: it is open only while
// it is on screen with exactly one other crack, and the two are then partners.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "objects/item.h"

namespace swapshot {

class DimentionCrack : public Item {
public:
    static constexpr const char* kTypeName = "DimentionCrack";
    static constexpr int kBurst = 30;
    static constexpr float kClosedScale = 0.4f;

    /// The crack's enable effect, a child with a particle effect (set in the template).
    engine::Ref<engine::GameObject> EnableEffect;

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void Init() override;
    /// Looks at the camera: open (full size, effect on) or closed (0.4 scale, effect off).
    void Update(float dt) override;
    /// Passage: an object entering an open crack comes out at its partner's centre with its velocity kept.
    void OnTriggerEnter(engine::Collider2D& other) override;
    /// Clears the send flags when an arrival leaves without having been seen as one.
    void OnTriggerExit(engine::Collider2D& other) override;
    /// An open crack takes a passing shot in and lets it out at its partner's centre, heading as it came.
    ShotTurn TurnShot(const ShotMeet& meet) const override;
    /// The radius of its sensor while it is open with a partner; 0 while closed.
    float ShotIntake() const override;

    /// Chooses the partner among the visible cracks (the last one wins); returns how many there were.
    int SetPairDC();
    bool visible() const { return isVisible; }
    bool open() const { return isOpen; }
    DimentionCrack* partner() const { return PairDC.get(); }

private:
    // The cracks the camera may show, found through the physics broad phase when the view changes and shared by
    // the stage's cracks (the first crack keeps it), in the cracks' order: a crack looks only at these for its
    // partner, not at every crack of the stage. The box is the views of this frame and the last, since a crack's
    // flag may still be the one it set last frame.
    struct Census {
        long long frame = -1;
        engine::Vec2 view[2]{};                       // the view the list was made for, lower and upper corner
        engine::Vec2 thisFrame[2]{}, lastFrame[2]{};  // the views seen in this frame and the last
        std::vector<engine::Ref<DimentionCrack>> near;
    };
    const std::vector<engine::Ref<DimentionCrack>>& CracksInView();
    void Burst();
    Census census;
    engine::Ref<DimentionCrack> first;  // the crack that keeps the census (DCs' first)
    int order = -1;                     // place in DCs

    bool entered = false;
    engine::Ref<engine::GameObject> enteredObject;
    std::vector<engine::Ref<engine::GameObject>> DCs;
    engine::Ref<engine::GameObject> PairDimentionCrack;
    engine::Ref<DimentionCrack> PairDC;
    engine::Vec3 viewPos;
    bool isVisible = false;
    bool isOpen = false;
};

}  // namespace swapshot
