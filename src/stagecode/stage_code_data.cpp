/*
 * Loads a JSON list of stage sets together with the text of each layout and stage file it names,
 * and answers lookups by stage ID. An ID is the set times ten plus the stage, both counted from 1,
 * so 23 is the third stage of the second set. Loading is all or nothing: the first problem ends it
 * with an error and a line, and a finished object goes into a cache that owns it, so callers must
 * not delete the pointer they get.
 */
#include "stagecode/stage_code_data.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace swapshot {

// The pointers lead into StageCodeText, so they hold only while this object lives and its sets are
// not changed.
std::vector<const std::vector<TextResource>*> StageCodeData::stagecodeText() const {
    std::vector<const std::vector<TextResource>*> out;
    for (auto& set : StageCodeText) out.push_back(&set.List);
    return out;
}

// A set loaded without a layout still has an entry, with empty text, so positions keep matching
// the set numbers.
std::vector<const TextResource*> StageCodeData::stagesetLayout() const {
    std::vector<const TextResource*> out;
    for (auto& set : StageCodeText) out.push_back(&set.Layout);
    return out;
}

// An unknown set counts as 0 stages, which lets Successor call this without checking first.
int StageCodeData::StageCount(int set) const {
    if (set < 1 || set > SetCount()) return 0;
    return static_cast<int>(StageCodeText[static_cast<size_t>(set - 1)].List.size());
}

// An ID ending in 0 gives stage 0 and is refused, as is a negative one. The set is checked before
// it is used as an index.
std::optional<TextResource> StageCodeData::StageCode(int stageID) const {
    const int set = stageID / 10, stage = stageID % 10;
    if (set < 1 || set > SetCount() || stage < 1 || stage > StageCount(set)) return std::nullopt;
    return StageCodeText[static_cast<size_t>(set - 1)].List[static_cast<size_t>(stage - 1)];
}

// The StageCode call proves set and stage are in range, so the subtractions below cannot wrap.
std::optional<int> StageCodeData::Par(int stageID) const {
    if (!StageCode(stageID)) return std::nullopt;
    const std::vector<int>& par = StageCodeText[static_cast<size_t>(stageID / 10 - 1)].Par;
    const size_t stage = static_cast<size_t>(stageID % 10 - 1);
    // Par stays empty for a set that has no "Par" list.
    if (stage >= par.size()) return std::nullopt;
    return par[stage];
}

std::optional<int> StageCodeData::Successor(int stageID) const {
    const int set = stageID / 10, stage = stageID % 10;
    const int count = StageCount(set);
    if (stage < count) return stageID + 1;
    // From the last stage to the first of the next set: 23 in a set of three gives 23 - 3 + 11 =
    // 31.
    if (stage == count && set < SetCount()) return stageID - count + 11;
    return std::nullopt;
}

const StageCodeData* LoadStageCodeData(const std::string& path, engine::LoadError* error) {
    static std::map<std::string, std::unique_ptr<StageCodeData>> cache;
    // A hit returns without reading any file and leaves error untouched. Failed loads are not
    // stored, so a later call tries again.
    if (auto it = cache.find(engine::Resources::PathOf(path + ".json")); it != cache.end()) return it->second.get();
    nlohmann::json document;
    std::string text, key;
    if (!engine::Resources::DataAsset(path, document, text, key, error)) return nullptr;
    const nlohmann::json& j = document;
    auto fail = [&](const std::string& needle, const std::string& message) -> const StageCodeData* {
        if (error) *error = {key, needle.empty() ? 1 : engine::LineOf(text, needle), message};
        return nullptr;
    };
    // The order matters: indexing a const json with a key it lacks is undefined, so contains must
    // come first.
    if (!j.is_object() || !j.contains("StageCodeText") || !j["StageCodeText"].is_array())
        return fail("", "needs a \"StageCodeText\" list of stage sets");
    auto data = std::make_unique<StageCodeData>();
    std::string why;
    // Shares why with the messages below. It is reset on every call, so a value that is not a
    // string reports "is missing".
    auto readText = [&](const nlohmann::json& v, TextResource& out) {
        why = "is missing";
        if (!v.is_string()) return false;
        out.name = engine::Resources::PathOf(v.get<std::string>());
        return engine::Resources::ReadText(v.get<std::string>(), out.text, &why);
    };
    for (auto& set : j["StageCodeText"]) {
        StageSetTexts texts;
        if (!set.is_object()) return fail("", "every stage set must be an object with \"Layout\" and \"List\"");
        // A missing or null "Layout" is allowed. The message uses dump for a value that is not a
        // string, because get would throw on it.
        if (set.contains("Layout") && !set["Layout"].is_null() && !readText(set["Layout"], texts.Layout))
            return fail(set["Layout"].is_string() ? "\"" + set["Layout"].get<std::string>() + "\"" : "\"Layout\"",
                        "layout file " +
                            (set["Layout"].is_string() ? set["Layout"].get<std::string>() : set["Layout"].dump()) +
                            " " + why);
        if (set.contains("List")) {
            if (!set["List"].is_array()) return fail("\"List\"", "\"List\" must be a list of stage files");
            // A tenth stage of set 1 would have the ID 20, which reads as stage 0 of set 2.
            if (set["List"].size() > 9) return fail("\"List\"", "a stage set holds at most nine stages");
            for (auto& s : set["List"]) {
                TextResource t;
                if (!readText(s, t))
                    return fail(s.is_string() ? "\"" + s.get<std::string>() + "\"" : "\"List\"",
                                "stage file " + (s.is_string() ? s.get<std::string>() : s.dump()) + " " + why);
                texts.List.push_back(std::move(t));
            }
        }
        // Comes after "List" because the number of pars is compared with the stages just read.
        if (set.contains("Par")) {
            // The line of this set's "Par": the first after its first stage file.
            auto failPar = [&](const std::string& message) -> const StageCodeData* {
                size_t from = 0;
                if (set.contains("List") && !set["List"].empty() && set["List"][0].is_string())
                    from = text.find("\"" + set["List"][0].get<std::string>() + "\"");
                // If the stage file's name is not found as written, the search for "Par" starts at
                // the top of the text.
                if (error)
                    *error = {key, engine::LineOf(text, "\"Par\"", from == std::string::npos ? 0 : from), message};
                return nullptr;
            };
            const nlohmann::json& par = set["Par"];
            if (!par.is_array() || par.size() != texts.List.size())
                return failPar("\"Par\" must be a list of one number a stage of \"List\"");
            for (auto& shots : par) {
                // The type is tested first since get would throw on a string; a number written as
                // 3.0 is refused too.
                if (!shots.is_number_integer() || shots.get<int>() < 1 || shots.get<int>() > 99)
                    return failPar("every par must be a whole number of shots from 1 to 99");
                texts.Par.push_back(shots.get<int>());
            }
        }
        data->StageCodeText.push_back(std::move(texts));
    }
    // The map holds the object through a unique_ptr, so its address stays the same as more paths
    // are added.
    return (cache[key] = std::move(data)).get();
}

}  // namespace swapshot
