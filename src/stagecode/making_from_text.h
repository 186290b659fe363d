#pragma once
// The editor loader: turns a stage code back into inert, editable copies under its own object.
#include <string>

#include "engine/object.h"
#include "stagecode/stage_code.h"

namespace swapshot {

class MakingFromText : public engine::Component {
public:
    /// The object catalogue (resource path).
    std::string stageObjectData = "Data/StageObjectData";

    static constexpr const char* kTypeName = "MakingFromText";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Replaces this object's children with a copy of the stage code; returns the lines copied.
    int MakeFromCode(const TextResource& text);
    /// Adds one inert, editable copy of a stage-code line as this object's last child; null with `error`.
    engine::GameObject* MakeCopy(const StageCodeLine& line, std::string& error);
};

}  // namespace swapshot
