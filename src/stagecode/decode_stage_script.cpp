/*
 * Turns a stage code into live objects in a world. Awake loads the catalogue, picks the code
 * through ChooseStageCode and hands both to Build, which checks every line's key, sorts the lines
 * by key and places their objects, under containers from FindOrCreateContainer where the entry
 * wants one. BuildProblems runs the same Build in a temporary world and returns the log lines it
 * caused. During play the component also holds the queue of projectiles and caps its length.
 */
#include "stagecode/decode_stage_script.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <numeric>
#include <sstream>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/stage_object.h"
#include "objects/tags.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_line_reader.h"
#include "stagecode/trial_code.h"

namespace swapshot {

void DecodeStageScript::Register() {
    engine::Registry::Get().Register<DecodeStageScript>(kTypeName).Field("stageObjectData",
                                                                         &DecodeStageScript::stageObjectData);
}

engine::GameObject* FindOrCreateContainer(engine::World& world, const ObjectData& entry, int groupID,
                                          std::string& error) {
    const std::string kind = ParentNameText(entry.parentName);
    // With haveID each group has a container of its own, the kind followed by "3" for group 3;
    // without it all groups share the one named by the kind alone.
    const std::string name = entry.haveID ? kind + std::to_string(groupID) : kind;
    if (engine::GameObject* found = world.Find(name)) return found;
    engine::LoadError loadError;
    const engine::ObjectTemplate* tmpl = engine::Resources::Template("Prefab/" + kind, &loadError);
    if (!tmpl) {
        error = "container template Prefab/" + kind + " is missing";
        return nullptr;
    }
    // The template's root tag serves here as the name of the object to file the container under,
    // so that object must exist before the build.
    engine::GameObject* holder = world.Find(tmpl->root.tag);
    if (!holder) {
        error = "no object named \"" + tmpl->root.tag + "\" to hold container " + name;
        return nullptr;
    }
    engine::GameObject* container = engine::Instantiate(*tmpl, holder);
    // The lookup at the top goes by this name; without it the next call for the same group would
    // make a second container.
    if (container) container->name = name;
    return container;
}

TextResource DecodeStageScript::ChooseStageCode(engine::World& world) {
    // The tag alone does not decide: a tagged object without a TrialCode falls through to the
    // current stage.
    if (engine::GameObject* trial = world.FindWithTag(tags::kTrial))
        if (auto* code = trial->GetComponent<TrialCode>()) return {"trial stage code", code->encodetext};
    if (DataManager::GetPlayStagecodeText()) return *DataManager::GetPlayStagecodeText();
    engine::LoadError error;
    const StageCodeData* data = LoadStageCodeData("Data/StageCode_Data", &error);
    // Both lists are tested here because the return below reads element 0 of each.
    if (!data || data->StageCodeText.empty() || data->StageCodeText[0].List.empty()) {
        engine::Log::Write(data ? "The stage catalogue holds no stage" : error.ToString());
        return {};
    }
    return data->StageCodeText[0].List[0];
}

// The pointer leads into the builder component, so it must not be kept longer than that object
// lives. A builder whose catalogue failed to load gives an empty area, not null.
const StageArea* DecodeStageScript::AreaIn(const engine::World& world) {
    engine::GameObject* builder = world.Find(kObjectName);
    auto* script = builder ? builder->GetComponent<DecodeStageScript>() : nullptr;
    return script ? &script->area : nullptr;
}

void DecodeStageScript::AddProjectile(engine::GameObject& projectile) {
    projectiles_.emplace_back(&projectile);
    // This stops at the first projectile still flying, so ended ones behind it stay in the list
    // until the sweep below.
    while (!projectiles_.empty() && (!projectiles_.front() || projectiles_.front()->IsDestroying()))
        projectiles_.pop_front();
    if (projectiles_.size() > kMaxProjectiles) {
        // Those that ended out of turn are dropped now and then, so the list stays near the number in flight.
        std::erase_if(projectiles_, [](const auto& ref) { return !ref || ref->IsDestroying(); });
        // With 513 still flying after the sweep, one round ends the oldest and leaves 512. The pop
        // shortens the list itself, so the loop does not depend on when the destroyed object's
        // reference clears.
        while (projectiles_.size() > kMaxProjectiles) {
            world().Destroy(projectiles_.front().get());
            projectiles_.pop_front();
        }
    }
}

int DecodeStageScript::Build(engine::World& world, const StageObjectData& catalogue, const TextResource& source,
                             StageArea* area) {
    const std::vector<std::string_view> lines = StageCodeBounds::Lines(source);
    StageCodeBounds bounds;
    bounds.Expect(lines.size());
    // Every key first: one bad key and nothing is built.
    std::vector<int> keys(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto key = StageLineKey(lines[i]);
        if (!key) {
            // An empty last line is what a text editor's final line break leaves: say so, it is the
            // usual way an author meets this.
            const bool finalBreak = lines[i].empty() && i + 1 == lines.size() && i > 0;
            ReportStageCodeError(source, static_cast<int>(i) + 1,
                                 "FormatException: the object index \"" +
                                     std::string(lines[i].substr(0, lines[i].find(' '))) +
                                     "\" is not an integer; nothing was built" +
                                     (finalBreak ? " (an empty line: the text ends with a line break)" : ""));
            return 0;
        }
        keys[i] = *key;
    }
    // Sorting positions instead of the lines keeps each line's place in the text, which the error
    // messages need for their line numbers.
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });

    // Containers are made at most once per name, so a name once found stays found for this build. A catalogue
    // entry and a group (when the entry has one) give the name, so they are the key: no name is spelt per line.
    std::map<std::pair<const ObjectData*, int>, engine::Ref<engine::GameObject>> containers;
    int built = 0;
    StageLine read;
    for (size_t i : order) {
        const int lineNumber = static_cast<int>(i) + 1;
        // A line that cannot be read ends the build, but what was placed before it in key order
        // stays in the world and is counted in the result.
        if (!ReadStageLine(source, lineNumber, lines[i], catalogue, read)) return built;
        const StageCodeLine& line = read.fields;
        // A line refused here is only skipped: the build goes on with the next one, and the line
        // is not counted.
        if (!bounds.Admit(source, lineNumber, line.x, line.y)) continue;
        const ObjectData& entry = *read.entry;
        engine::GameObject* parent = nullptr;
        if (!entry.NoParent) {
            // Group 0 stands in for every group when the entry has no haveID, which matches how
            // FindOrCreateContainer forms the name. A new key starts with an empty reference,
            // filled below once the container is known; map elements do not move, so the reference
            // stays good.
            engine::Ref<engine::GameObject>& known = containers[{&entry, entry.haveID ? line.groupID : 0}];
            parent = known.get();
            if (!parent) {
                std::string error;
                parent = FindOrCreateContainer(world, entry, line.groupID, error);
                if (!parent) {
                    ReportStageCodeError(source, lineNumber, "NullReferenceException: " + error);
                    return built;
                }
                known = parent;
            }
        }
        engine::GameObject* instance = engine::InstantiateAt(*read.tmpl, parent, {line.x, line.y, 0});
        if (!instance) {
            ReportStageCodeError(source, lineNumber,
                                 "NullReferenceException: template " + entry.templateName + " could not be built");
            return built;
        }
        auto* so = instance->GetComponent<StageObject>();
        if (!so) {
            ReportStageCodeError(source, lineNumber,
                                 "NullReferenceException: template " + entry.templateName + " carries no stage object");
            return built;
        }
        so->SetStats(line.status);
        if (area) area->Add({line.x, line.y});
        ++built;
    }
    return built;
}

std::vector<std::string> BuildProblems(const StageObjectData& catalogue, const TextResource& source,
                                       const std::function<void(engine::World&)>& check) {
    // The log is shared, so its length now marks where this build's own lines will begin.
    const size_t logBefore = engine::Log::Lines().size();
    {
        // The problems come back as the log's lines; the copy each also writes on stderr is for a real build.
        std::ostringstream quiet;
        std::streambuf* const errors = std::cerr.rdbuf(quiet.rdbuf());
        // The destructor gives std::cerr its buffer back even if the build throws. It is declared
        // after the quiet stream and so runs before that stream is gone; the scratch world,
        // declared later still, ends while stderr is quiet.
        struct Restore {
            std::streambuf* errors;
            ~Restore() { std::cerr.rdbuf(errors); }
        } restore{errors};
        engine::World scratch;
        // FindOrCreateContainer fails without a holder, so one is made for each container template
        // that loads. The Find test keeps it to one holder when several kinds share a tag.
        for (const ObjectData& entry : catalogue.objectList) {
            if (entry.NoParent) continue;
            const engine::ObjectTemplate* tmpl =
                engine::Resources::Template(std::string("Prefab/") + ParentNameText(entry.parentName));
            if (tmpl && !scratch.Find(tmpl->root.tag)) scratch.CreateObject(tmpl->root.tag);
        }
        DecodeStageScript::Build(scratch, catalogue, source);
        if (check) check(scratch);
    }
    const auto& log = engine::Log::Lines();
    // The min keeps the start within the log if it has become shorter meanwhile; the result is
    // then empty.
    return {log.begin() + static_cast<std::ptrdiff_t>(std::min(logBefore, log.size())), log.end()};
}

void DecodeStageScript::Awake() {
    engine::LoadError error;
    const StageObjectData* catalogue = LoadStageObjectData(stageObjectData, &error);
    if (!catalogue) {
        engine::Log::Write(error.ToString());
        return;
    }
    // StageArea::Add only widens the box, so it has to start empty.
    area = {};
    Build(world(), *catalogue, ChooseStageCode(world()), &area);
}

}  // namespace swapshot
