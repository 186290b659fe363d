#pragma once
// The stage catalogue: seven stage sets, each a layout, its stage codes and their pars (the fewest shots each
// stage's design needs); StageID = set × 10 + stage.
#include <optional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "stagecode/stage_code.h"

namespace swapshot {

/// The final stage: its clear leads to the ending.
inline constexpr int kFinalStageID = 71;

struct StageSetTexts {
    TextResource Layout;
    std::vector<TextResource> List;
    /// One par a stage, in the order of `List`; empty when the catalogue gives none.
    std::vector<int> Par;
    StageSetTexts() = default;
    explicit StageSetTexts(std::vector<TextResource> list) : List(std::move(list)) {}
};

class StageCodeData {
public:
    std::vector<StageSetTexts> StageCodeText;

    /// For each set in order, its list of stage codes (a new outer list on every call).
    std::vector<const std::vector<TextResource>*> stagecodeText() const;
    /// For each set in order, its layout.
    std::vector<const TextResource*> stagesetLayout() const;
    int SetCount() const { return static_cast<int>(StageCodeText.size()); }
    int StageCount(int set) const;
    /// The stage code of a StageID; nothing when the set or the stage lies outside the catalogue.
    std::optional<TextResource> StageCode(int stageID) const;
    /// The stage's par: the fewest shots its design needs; nothing for a stage without one.
    std::optional<int> Par(int stageID) const;
    /// The stage unlocked by clearing `stageID`; nothing for the last stage of the last set or a
    /// stage number beyond its set.
    std::optional<int> Successor(int stageID) const;
};

/// Reads the catalogue at a resource path ("Data/StageCode_Data"); null with `error`.
const StageCodeData* LoadStageCodeData(const std::string& path = "Data/StageCode_Data",
                                       engine::LoadError* error = nullptr);

}  // namespace swapshot
