/*
 * Lists the stages in the data folder that can be played. Each .txt file is read and tested line
 * by line against the object catalogue; a file with a problem is logged and left out, and one
 * without gets a record name made from its text. The list is sorted by name at the end, since a
 * directory is read in no set order.
 */
#include "stagecode/saved_stages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/log.h"
#include "engine/text_file.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_line_reader.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

namespace {

// What keeps a saved code from being played, "" when nothing does: a line the builder cannot read (that line
// is reported as the builder reports it), no player or no clear hole.
std::string SavedStageProblem(const TextResource& source, const StageObjectData& catalogue) {
    if (source.text.empty()) return "it is empty";
    const std::vector<std::string_view> lines = StageCodeBounds::Lines(source);
    bool player = false, hole = false;
    StageLine read;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!ReadStageLine(source, static_cast<int>(i) + 1, lines[i], catalogue, read))
            return "line " + std::to_string(i + 1) + " cannot be read";
        player = player || read.entry->templateName == "Player";
        hole = hole || read.entry->templateName == "ClearHole";
    }
    if (!player) return "it has no player";
    if (!hole) return "it has no clear hole";
    return {};
}

// Names in the order a reader expects: letters in either case together, then the bytes.
bool SavedStageBefore(const SavedStage& a, const SavedStage& b) {
    auto lower = [](std::string s) {
        // The inner cast matters: tolower is undefined for the negative values a plain char can
        // hold.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string la = lower(a.name), lb = lower(b.name);
    // "Stage" and "stage" are equal in lower case, so the bytes decide and "Stage" comes first.
    return la != lb ? la < lb : a.name < b.name;
}

}  // namespace

std::string SavedStagesFolder(const std::string& dataFolder) { return dataFolder + "/Data/StageData"; }

std::vector<SavedStage> ListSavedStages(const std::string& dataFolder) {
    std::vector<SavedStage> stages;
    // An empty folder would otherwise turn into the path "/Data/StageData" at the root of the file
    // system.
    if (dataFolder.empty()) return stages;
    engine::LoadError error;
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData", &error);
    if (!catalogue) {
        engine::Log::Write(error.ToString());
        return stages;
    }
    std::error_code ec;
    // With the error code passed, a folder that is missing or cannot be opened gives an empty
    // range instead of an exception, so the list is just empty.
    for (const auto& entry : std::filesystem::directory_iterator(SavedStagesFolder(dataFolder), ec)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".txt") continue;
        const std::string shown = "Data/StageData/" + path.filename().string();
        TextResource source{shown, {}};
        std::string problem = engine::ReadTextFile(path.string(), source.text);
        if (problem.empty()) problem = SavedStageProblem(source, *catalogue);
        if (!problem.empty()) {
            engine::Log::Write("My stages: " + shown + " is left out: " + problem);
            continue;
        }
        // Taken before the next line moves the text away.
        std::string recordName = SavedStageRecordName(source.text);
        stages.push_back({path.stem().string(), std::move(source.text), std::move(recordName)});
    }
    std::sort(stages.begin(), stages.end(), SavedStageBefore);
    return stages;
}

// The name follows the text, not the file name, so a renamed file keeps its records and an edited
// one starts new ones. Carriage returns and trailing white space are dropped first: "1 0 0 0" and
// the same line ending in "\r\n" share their records.
std::string SavedStageRecordName(std::string code) {
    std::erase(code, '\r');
    while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back()))) code.pop_back();
    // The prefix keeps the name from being all digits, which SetPlayOwnStage would refuse.
    return "My:" + StageCodeChecksum(code);
}

}  // namespace swapshot
