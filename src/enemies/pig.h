#pragma once
// A dog whose group (the pigs of one container) is joined by a closed ring of laser segments. The first
// pig of the group to initialise is the host: it owns the segments and moves them every frame.
#include <vector>

#include "enemies/dog.h"
#include "engine/template_ref.h"

namespace engine {
class LineRenderer;
class EdgeCollider2D;
}  // namespace engine

namespace swapshot {

class Pig : public Dog {
public:
    // Template-set values.
    engine::TemplateRef prePigLazer;

    bool host = false;
    std::vector<engine::Ref<engine::LineRenderer>> LRs;
    std::vector<engine::Ref<engine::EdgeCollider2D>> EC2Ds;
    std::vector<engine::Ref<engine::GameObject>> PigLazers;
    std::vector<engine::Ref<engine::GameObject>> Pigs;

    static constexpr const char* kTypeName = "Pig";
    const char* TypeName() const override { return kTypeName; }
    /// Dog Init, the group looked up, the host elected; the host creates one segment per pig.
    void Init() override;
    /// The dog's step, then the host moves the ring.
    void DogStep() override;
    /// A host that goes hands the ring to the next pig of the group that stays.
    void OnDestroy() override;
    /// Segment i runs from pig i to pig i + 1, the last back to the first, over the pigs still there; with
    /// fewer than two pigs left no segment shows.
    void SetLinePosition();

    static void Register();
};

}  // namespace swapshot
