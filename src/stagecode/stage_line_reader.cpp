/*
 * Turns one line of stage code into a StageLine, ending at the first check that fails: the parse,
 * the playable range, the object index, then the template. A failure is reported with its source
 * and line number. `out` may by then mix the new line's fields with the previous line's entry and
 * template, so it has meaning only after true.
 */
#include "stagecode/stage_line_reader.h"

#include <string>

#include "engine/resources.h"

namespace swapshot {

bool ReadStageLine(const TextResource& source, int lineNumber, std::string_view line, const StageObjectData& catalogue,
                   StageLine& out) {
    std::string error;
    if (!ParseStageLine(line, out.fields, error)) {
        ReportStageCodeError(source, lineNumber, "FormatException: " + error);
        return false;
    }
    if (!StageCodeBounds::Playable(out.fields.x, out.fields.y)) {
        const std::string range = FormatStageFloat(-StageCodeBounds::kPlayableRange) + " to " +
                                  FormatStageFloat(StageCodeBounds::kPlayableRange);
        ReportStageCodeError(source, lineNumber,
                             "ArgumentOutOfRangeException: the place (" + FormatStageFloat(out.fields.x) + ", " +
                                 FormatStageFloat(out.fields.y) + ") is outside the playable range, " + range +
                                 " in x and in y");
        return false;
    }
    const int index = out.fields.objectIndex;
    // The sign is tested first because the cast to size_t below would turn -1 into a huge index.
    // With 5 entries, 0 to 4 pass and 5 is refused.
    if (index < 0 || index >= static_cast<int>(catalogue.objectList.size())) {
        ReportStageCodeError(source, lineNumber,
                             "ArgumentOutOfRangeException: object index " + std::to_string(index) +
                                 " is outside the catalogue (" + std::to_string(catalogue.objectList.size()) +
                                 " entries)");
        return false;
    }
    const ObjectData* entry = &catalogue.objectList[static_cast<size_t>(index)];
    // Lines come sorted into runs of one object index: the template found for the line before serves again.
    if (entry == out.entry && out.tmpl) return true;
    // Stored before the lookup: if that fails, `tmpl` is null, the shortcut above does not apply,
    // and the next line of this index tries and reports the load again.
    out.entry = entry;
    engine::LoadError loadError;
    out.tmpl = engine::Resources::Template(entry->templateName, &loadError);
    if (!out.tmpl) {
        ReportStageCodeError(source, lineNumber, "NullReferenceException: " + loadError.ToString());
        return false;
    }
    return true;
}

}  // namespace swapshot
