#pragma once
// The one reader of a placed object's stage-code line against the object catalogue, shared by the play
// scene's builder and the editor's loader (and by what writes or checks stage codes), with one wording
// for its errors.
#include <string_view>

#include "stagecode/stage_code.h"
#include "stagecode/stage_object_data.h"

namespace engine {
struct ObjectTemplate;
}

namespace swapshot {

/// A line read in full: its fields, the catalogue entry its object index names and that entry's template.
struct StageLine {
    StageCodeLine fields;
    const ObjectData* entry = nullptr;
    const engine::ObjectTemplate* tmpl = nullptr;
};

/// Reads line `lineNumber` (from 1) of `source`: every field, the object index against the catalogue, the
/// entry's template. False, with the problem reported (debug log, and stderr with file and line), when the
/// line is malformed, its index is outside the catalogue or the template cannot be loaded. Reading the lines of
/// one code into the same `out` lets a run of one object index look its template up once.
bool ReadStageLine(const TextResource& source, int lineNumber, std::string_view line, const StageObjectData& catalogue,
                   StageLine& out);

}  // namespace swapshot
