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

int MakingFromText::MakeFromCode(const TextResource& text) {
    engine::World& w = world();
    for (auto& child : gameObject().children()) w.Destroy(child.get());
    engine::LoadError error;
    const StageObjectData* catalogue = LoadStageObjectData(stageObjectData, &error);
    if (!catalogue) {
        engine::Log::Write(error.ToString());
        return 0;
    }
    const std::vector<std::string> lines = StageCodeBounds::Lines(text);
    StageCodeBounds bounds;
    int made = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        StageLine read;
        if (!ReadStageLine(text, lineNumber, lines[i], *catalogue, read)) return made;
        const StageCodeLine& line = read.fields;
        if (!bounds.Admit(text, lineNumber, line.x, line.y)) continue;
        const ObjectData& entry = *read.entry;
        engine::GameObject* copy = engine::Instantiate(*read.tmpl, &gameObject());
        if (!copy) {
            ReportStageCodeError(text, lineNumber,
                                 "NullReferenceException: template " + entry.templateName + " could not be built");
            return made;
        }
        // The copy shows the object but no longer acts or blocks.
        for (auto* c : copy->GetComponents<engine::Collider2D>()) c->SetTrigger(true);
        for (auto* c : copy->GetComponentsInChildren<engine::Component>())
            if (c->IsBehaviour()) c->gameObject().RemoveComponent(c);
        copy->Walk([copy](const engine::GameObject& o) {
            if (!o.activeSelf()) return false;
            if (&o != copy)
                if (auto* collider = o.GetComponent<engine::Collider2D>())
                    const_cast<engine::GameObject&>(o).RemoveComponent(collider);
            return true;
        });
        auto* status = copy->AddComponent<TargetStatus>();
        status->abilityID = line.status;
        if (status->abilityID.empty() && !entry.statusTagList.empty())
            status->abilityID.assign(entry.statusTagList.size(), 0);
        status->objectID = line.objectIndex;
        status->groupID = line.groupID;
        status->objecttemplate = entry.templateName;
        copy->SetPosition({line.x, line.y, 0});
        ++made;
    }
    return made;
}

}  // namespace swapshot
