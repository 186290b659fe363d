/*
 * Reads the object catalogue from JSON, checks it entry by entry and keeps each good result in a
 * cache for later calls. The place of an entry in the JSON list becomes its object index. The
 * first fault ends the load: the half-built catalogue is dropped, the caller gets null, and
 * nothing is cached, so a later call reads the file again.
 */
#include "stagecode/stage_object_data.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace swapshot {

namespace {
// The position is the enum value, so the order must follow ParentName: "Enemies" stands at 2 as
// ParentName::Enemies does. A new kind needs its text here and the 8 raised in both functions
// below.
constexpr const char* kParentNames[] = {"Player", "Blocks",         "Enemies",     "Items",
                                        "Others", "ButtonAndWalls", "Reflections", "walls"};
}

// A value outside 0 to 7, possible through a cast, gives "" instead of a read past the table.
const char* ParentNameText(ParentName p) {
    const int i = static_cast<int>(p);
    return i >= 0 && i < 8 ? kParentNames[i] : "";
}

// The match is exact, capitals included: "walls" is found and "Walls" is not. `out` keeps its old
// value on false.
bool ParentNameFromText(const std::string& text, ParentName& out) {
    for (int i = 0; i < 8; ++i)
        if (text == kParentNames[i]) {
            out = static_cast<ParentName>(i);
            return true;
        }
    return false;
}

int StageObjectData::IndexOf(const std::string& templateName) const {
    for (size_t i = 0; i < objectList.size(); ++i)
        if (objectList[i].templateName == templateName) return static_cast<int>(i);
    return -1;
}

const StageObjectData* LoadStageObjectData(const std::string& path, engine::LoadError* error) {
    static std::map<std::string, std::unique_ptr<StageObjectData>> cache;
    // A hit needs PathOf to give the same string as the `key` that DataAsset fills in, since the
    // result is stored under that `key` at the end.
    if (auto it = cache.find(engine::Resources::PathOf(path + ".json")); it != cache.end()) return it->second.get();
    nlohmann::json document;
    std::string text, key;
    if (!engine::Resources::DataAsset(path, document, text, key, error)) return nullptr;
    const nlohmann::json& j = document;
    // An `entry` of -1 stands for the document as a whole: the loop below does not run and the
    // line stays 0.
    auto fail = [&](int entry, const std::string& message, const std::string& field = "") -> const StageObjectData* {
        // Point at the entry's line: count "template" keys up to it.
        int line = 0;
        size_t at = 0, entryAt = std::string::npos;
        // Entry 0 stops at the first "template" key and entry 2 at the third. When the text has
        // fewer, the line stays at the last one found.
        for (int k = 0; k <= entry; ++k) {
            const size_t found = text.find("\"template\"", at);
            if (found == std::string::npos) break;
            line = engine::LineOf(text, "\"template\"", found);
            entryAt = found;
            at = found + 1;
        }
        // An entry written over several lines: the line of the bad field itself, when it follows "template".
        if (!field.empty() && entryAt != std::string::npos) {
            const size_t fieldAt = text.find("\"" + field + "\"", entryAt);
            // The field counts only if it comes before the next entry's "template". For the last
            // entry that search gives npos, the largest size_t, so a field found there passes.
            if (fieldAt != std::string::npos && fieldAt < text.find("\"template\"", entryAt + 1))
                line = engine::LineOf(text, "\"" + field + "\"", entryAt);
        }
        if (error) *error = {key, line, message};
        return nullptr;
    };
    if (!j.is_object() || !j.contains("objectList") || !j["objectList"].is_array())
        return fail(-1, "needs an \"objectList\" list");
    auto data = std::make_unique<StageObjectData>();
    int index = 0;
    for (auto& e : j["objectList"]) {
        const std::string where = "entry " + std::to_string(index) + ": ";
        if (!e.is_object() || !e.contains("template") || !e["template"].is_string())
            return fail(index, where + "needs a \"template\" name");
        ObjectData d;
        d.templateName = e["template"].get<std::string>();
        // Only the file's presence is tested here; ReadStageLine asks for the template itself. One
        // missing template refuses the whole catalogue.
        if (!std::filesystem::exists(engine::Resources::TemplateFile(d.templateName)))
            return fail(index, where + "no template named \"" + d.templateName + "\"");
        if (!e.contains("parentName") || !e["parentName"].is_string() ||
            !ParentNameFromText(e["parentName"].get<std::string>(), d.parentName))
            return fail(index,
                        where +
                            "\"parentName\" must be one of Player, Blocks, Enemies, Items, Others, ButtonAndWalls, "
                            "Reflections, walls",
                        "parentName");
        // Pairs each optional key with the flag it fills. An absent key keeps the struct's false;
        // a value such as 0 or "true" is refused, not converted.
        for (auto [name, flag] :
             {std::pair{"isBlocked", &d.isBlocked}, {"NoParent", &d.NoParent}, {"haveID", &d.haveID}}) {
            if (!e.contains(name)) continue;
            if (!e[name].is_boolean()) return fail(index, where + "\"" + name + "\" must be true or false", name);
            *flag = e[name].get<bool>();
        }
        if (e.contains("statusTagList")) {
            if (!e["statusTagList"].is_array())
                return fail(index, where + "\"statusTagList\" must be a list", "statusTagList");
            for (auto& s : e["statusTagList"]) {
                StatusData sd;
                if (!s.is_object() || !s.contains("statusName") || !s["statusName"].is_string())
                    return fail(index, where + "every status needs a \"statusName\"");
                sd.statusName = s["statusName"].get<std::string>();
                // A status may come without labels: its `statusList` then stays empty.
                if (s.contains("statusList")) {
                    if (!s["statusList"].is_array())
                        return fail(index, where + "\"statusList\" must be a list of labels");
                    for (auto& label : s["statusList"]) {
                        if (!label.is_string()) return fail(index, where + "\"statusList\" must be a list of labels");
                        sd.statusList.push_back(label.get<std::string>());
                    }
                }
                d.statusTagList.push_back(std::move(sd));
            }
        }
        data->objectList.push_back(std::move(d));
        // Every entry is either added once or ends the load, so `index` stays equal to the object
        // index and the messages name the right entry.
        ++index;
    }
    return (cache[key] = std::move(data)).get();
}

}  // namespace swapshot
