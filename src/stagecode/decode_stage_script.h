#pragma once
// The play-scene builder: reads the current stage code when the play scene is created and places one
// catalogue object per line, filed into containers named after their kind.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

class DecodeStageScript : public engine::Component {
public:
    /// The object catalogue (resource path).
    std::string stageObjectData = "Data/StageObjectData";

    static constexpr const char* kTypeName = "DecodeStageScript";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Builds the stage once, when the scene creates this object.
    void Awake() override;

    /// Builds `source` into the scene. Returns the number of lines built; stops at the first bad line.
    static int Build(engine::World& world, const StageObjectData& catalogue, const TextResource& source);
    /// The stage code the play scene uses: the trial's, else the current stage's, else the first stage.
    static TextResource ChooseStageCode(engine::World& world);
};

/// What the builder refuses in `source` (its log lines), built in a world of its own with the holders the
/// containers are filed under; empty when every line builds (nothing is written on stderr). `check`, when given, sees
/// that world afterwards.
std::vector<std::string> BuildProblems(const StageObjectData& catalogue, const TextResource& source,
                                       const std::function<void(engine::World&)>& check = nullptr);

/// The container for a catalogue entry and group id, found by name or made from "Prefab/" + kind.
/// Null with `error` when the container template is missing or its tag names no object.
engine::GameObject* FindOrCreateContainer(engine::World& world, const ObjectData& entry, int groupID,
                                          std::string& error);

}  // namespace swapshot
