#pragma once
// After a deathless clear with a name, the title shows that name, letter by letter, in place of the usual
// particle logo.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class NoDeathClearManager : public engine::Component {
public:
    /// One letter of the name logo: an object with a text label.
    engine::TemplateRef preLogo;
    /// The object the letters are created under.
    engine::Ref<engine::GameObject> ParentCamvas;
    /// The usual particle logo.
    engine::Ref<engine::GameObject> perticaLogos;

    /// World y of the name's letters (they stand 2 units apart, centred on x = 0).
    static constexpr float kLogoY = 3.5f;
    /// The name field takes this many characters; a longer stored name is cut to it when read.
    static constexpr size_t kNameCharacters = 10;

    static constexpr const char* kTypeName = "NoDeathClearManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Shows the stored name when "NoDeathClear" is 1, before the first frame.
    void Start() override;

    /// The name cut into 16-bit code units, each as UTF-8; the second half of a surrogate pair is empty
    /// (the first half carries the whole character).
    static std::vector<std::string> Letters(const std::string& utf8, size_t maxCharacters = SIZE_MAX);
};

}  // namespace swapshot
