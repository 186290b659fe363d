#pragma once
// The object catalogue: what each stage-code object index instantiates and where it is filed.
#include <string>
#include <vector>

#include "engine/resources.h"

namespace swapshot {

/// Kinds of container; the container object's name is the value's name spelled exactly so.
enum class ParentName : int {
    Player = 0,
    Blocks = 1,
    Enemies = 2,
    Items = 3,
    Others = 4,
    ButtonAndWalls = 5,
    Reflections = 6,
    walls = 7
};
const char* ParentNameText(ParentName p);
bool ParentNameFromText(const std::string& text, ParentName& out);

struct StatusData {
    std::string statusName;
    std::vector<std::string> statusList;
};

struct ObjectData {
    std::string templateName;  // the object template this index instantiates
    ParentName parentName = ParentName::Others;
    bool isBlocked = false;
    bool NoParent = false;
    bool haveID = false;
    std::vector<StatusData> statusTagList;
};

struct StageObjectData {
    std::vector<ObjectData> objectList;
    /// Index of the first entry whose template has this name; -1 when there is none.
    int IndexOf(const std::string& templateName) const;
};

/// Reads a catalogue (assets-relative path without ".json", e.g. "Data/StageObjectData"); null with `error`.
const StageObjectData* LoadStageObjectData(const std::string& path, engine::LoadError* error = nullptr);

}  // namespace swapshot
