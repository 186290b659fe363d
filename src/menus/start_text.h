#pragma once
// A title letter: a word or arrow of the title world with a physics body. A hit flips its text (arrows
// turn round, "Start" becomes "stage" and back); the word "stage" shows only while the player stands at the
// starting place, and once every stage set is cleared it turns into "End" and opens the final stage's hole.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/template_ref.h"
#include "objects/item.h"

namespace engine {
class ParticleSystem;
class TextRenderer;
struct Collision;
}  // namespace engine

namespace swapshot {

class StartText : public Item {
public:
    /// The stage hole template, used for the final stage's hole.
    engine::TemplateRef StageSelectHole;
    /// Role in chained flips: 1 also flips the letters with 6 under the same parent; a hit on a 6 flips every
    /// letter under the parent. Other values have no role.
    int ArrowID = 0;
    /// The letters found under the same parent at the last flip.
    std::vector<engine::Ref<StartText>> STs;
    /// Particle effects of the letter's object and its active descendants, found at init.
    std::vector<engine::Ref<engine::ParticleSystem>> pss;
    /// The letter's own text label, found at init.
    engine::Ref<engine::TextRenderer> cmpText;

    /// The starting place of the title world, where the word "stage" can be seen.
    static constexpr engine::Vec3 kStartPlace{0, -4.15f, 0};
    /// Seconds (scaled) between "End" appearing and the final hole opening.
    static constexpr float kFinalHoleDelay = 0.3f;

    static constexpr const char* kTypeName = "StartText";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Init() override;
    /// Fades the word "stage" in or out by the player's distance to the starting place.
    void Update(float dt) override;
    /// Any body that starts touching the letter flips it (and, for ArrowID 6, every letter under its parent).
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Flips this letter and the letters chained to it.
    void ChangeText();
    /// The text a flip turns `text` into; `text` itself when the flip table has no entry for it.
    static std::string FlippedText(const std::string& text, int progressStageSet);

private:
    void CollectLetters();
    engine::TextRenderer* Label();
    engine::Sequence FinalHole();
};

}  // namespace swapshot
