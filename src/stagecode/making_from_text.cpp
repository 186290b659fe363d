/*
 * Makes one stripped copy of a catalogue object per stage code line and gives it a TargetStatus
 * holding what EncodeStage needs to write the line back. MakeFromCode clears the old children and
 * works in text order without sorting by key, so saving again keeps the order of the lines.
 * MakeCopy also works alone, hence its own catalogue load and index check.
 */
#include "stagecode/making_from_text.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/stage_object.h"
#include "objects/target_status.h"
#include "stagecode/stage_line_reader.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

void MakingFromText::Register() {
    engine::Registry::Get().Register<MakingFromText>(kTypeName).Field("stageObjectData",
                                                                      &MakingFromText::stageObjectData);
}

engine::GameObject* MakingFromText::MakeCopy(const StageCodeLine& line, std::string& error) {
    engine::LoadError loadError;
    const StageObjectData* catalogue = LoadStageObjectData(stageObjectData, &loadError);
    if (!catalogue) {
        error = loadError.ToString();
        return nullptr;
    }
    // The negative test must come before the cast to size_t, where -1 would become a huge index. A
    // catalogue of ten accepts 0 to 9.
    if (line.objectIndex < 0 || line.objectIndex >= static_cast<int>(catalogue->objectList.size())) {
        error = "ArgumentOutOfRangeException: object index " + std::to_string(line.objectIndex) +
                " is outside the catalogue";
        return nullptr;
    }
    const ObjectData& entry = catalogue->objectList[static_cast<size_t>(line.objectIndex)];
    const engine::ObjectTemplate* tmpl = engine::Resources::Template(entry.templateName, &loadError);
    engine::GameObject* copy = tmpl ? engine::Instantiate(*tmpl, &gameObject()) : nullptr;
    if (!copy) {
        error = "NullReferenceException: template " + entry.templateName + " could not be built";
        return nullptr;
    }
    // The copy shows the object but no longer acts or blocks.
    for (auto* c : copy->GetComponents<engine::Collider2D>()) c->SetTrigger(true);
    // This sweep runs before TargetStatus is added, so it cannot remove it.
    for (auto* c : copy->GetComponentsInChildren<engine::Component>())
        if (c->IsBehaviour()) c->gameObject().RemoveComponent(c);
    // The root keeps its colliders as triggers, while active descendants lose theirs. The cast is
    // valid because the copy itself is not const; Walk merely hands it out as such.
    copy->Walk([copy](const engine::GameObject& o) {
        if (!o.activeSelf()) return false;
        if (&o != copy)
            if (auto* collider = o.GetComponent<engine::Collider2D>())
                const_cast<engine::GameObject&>(o).RemoveComponent(collider);
        return true;
    });
    auto* status = copy->AddComponent<TargetStatus>();
    status->abilityID = line.status;
    // A line without status values gets one zero per status tag: three tags give 0 0 0, which a
    // later save writes out. A shorter list that is not empty stays as it is.
    if (status->abilityID.empty() && !entry.statusTagList.empty())
        status->abilityID.assign(entry.statusTagList.size(), 0);
    status->objectID = line.objectIndex;
    status->groupID = line.groupID;
    status->objecttemplate = entry.templateName;
    copy->SetPosition({line.x, line.y, 0});
    return copy;
}

int MakingFromText::MakeFromCode(const TextResource& text) {
    engine::World& w = world();
    // Children being destroyed are skipped by EncodeStage::CreateStageCode, so a save in the same
    // frame does not write them.
    for (auto& child : gameObject().children()) w.Destroy(child.get());
    engine::LoadError error;
    const StageObjectData* catalogue = LoadStageObjectData(stageObjectData, &error);
    if (!catalogue) {
        engine::Log::Write(error.ToString());
        return 0;
    }
    const std::vector<std::string_view> lines = StageCodeBounds::Lines(text);
    StageCodeBounds bounds;
    int made = 0;
    StageLine read;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        // Keys are not checked beforehand as in DecodeStageScript::Build, so a bad third line
        // still leaves the copies of the first two.
        if (!ReadStageLine(text, lineNumber, lines[i], *catalogue, read)) return made;
        if (!bounds.Admit(text, lineNumber, read.fields.x, read.fields.y)) continue;
        std::string problem;
        if (!MakeCopy(read.fields, problem)) {
            ReportStageCodeError(text, lineNumber, problem);
            return made;
        }
        ++made;
    }
    return made;
}

}  // namespace swapshot
