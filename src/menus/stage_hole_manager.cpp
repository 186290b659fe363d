#include "menus/stage_hole_manager.h"

#include "devices/rock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "menus/stage_mark.h"
#include "menus/stage_select_hole.h"
#include "objects/tags.h"
#include "stagecode/data_manager.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

namespace {
// The set on display: empty until the menu is first built, then kept for the rest of the run.
struct StageSetShown {
    std::optional<int> CurrentStageSetNum;
};
std::optional<int>& CurrentStageSetNum() { return engine::RunState<StageSetShown>().CurrentStageSetNum; }
}  // namespace

int StageHoleManager::currentStageSetNum() { return CurrentStageSetNum().value_or(1); }

void StageHoleManager::SetCurrentStageSetNum(int StageSet) { CurrentStageSetNum() = StageSet; }

void StageHoleManager::Register() {
    engine::Registry::Get()
        .Register<StageHoleManager>(kTypeName)
        .Field("stageCodeData", &StageHoleManager::stageCodeData)
        .Field("stageObjectData", &StageHoleManager::stageObjectData)
        .Field("SelectHoleTemplate", &StageHoleManager::SelectHoleTemplate);
}

void StageHoleManager::Awake() {
    std::optional<int>& shown = CurrentStageSetNum();
    engine::LoadError error;
    const StageCodeData* stages = LoadStageCodeData(stageCodeData, &error);
    const StageObjectData* catalogue = stages ? LoadStageObjectData(stageObjectData, &error) : nullptr;
    if (!shown) {
        // The progress's set; once every set is cleared the progress is the final stage, whose set has no
        // stage select world: the last set that has one is shown.
        shown = DataManager::Instance().StageSetNum();
        while (stages && *shown > 1 && *shown <= stages->SetCount() &&
               stages->stagesetLayout()[static_cast<size_t>(*shown - 1)]->text.empty())
            --*shown;
    }
    const int n = *shown;
    if (!stages || !catalogue) {
        engine::Log::Write(error.ToString());
        return;
    }
    if (n < 1 || n > stages->SetCount()) {
        engine::Log::Write("IndexOutOfRangeException: stage set " + std::to_string(n) + " is not in the catalogue");
        return;
    }
    const TextResource& layout = *stages->stagesetLayout()[static_cast<size_t>(n - 1)];
    const int stageCount = stages->StageCount(n);
    const engine::ObjectTemplate* holeTemplate =
        SelectHoleTemplate.empty() ? nullptr : engine::Resources::Template(SelectHoleTemplate.name);
    int c = 0;
    std::vector<engine::Vec2> locked;  // the slots of locked stages
    const auto lines = SplitStageLines(layout.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::optional<LayoutLine> line = ParseLayoutLine(lines[i], catalogue->objectList.size());
        if (!line) {
            ReportStageCodeError(layout, static_cast<int>(i) + 1, kBadLayoutLine);
            return;
        }
        const ObjectData& entry = catalogue->objectList[static_cast<size_t>(line->objectIndex)];
        engine::GameObject* container = world().Find(ParentNameText(entry.parentName));
        const engine::ObjectTemplate* tmpl = engine::Resources::Template(entry.templateName);
        if (!tmpl) continue;
        engine::GameObject* instance = engine::Instantiate(*tmpl, entry.NoParent ? nullptr : container);
        if (instance) instance->SetPosition({line->x, line->y, 0});
        if (entry.templateName == "Cube" && holeTemplate) {
            ++c;
            const int stageID = n * 10 + c;
            // The world never offers a stage that does not exist: entering it could only play another.
            if (c > stageCount) {
                engine::Log::Write(layout.name + ":" + std::to_string(i + 1) + ": IndexOutOfRangeException: StageID " +
                                   std::to_string(stageID) + " is not in the stage catalogue; no hole is built");
                continue;
            }
            engine::GameObject* hole = engine::Instantiate(*holeTemplate, {line->x, line->y, 0}, 0, container);
            if (auto* h = hole ? hole->GetComponent<StageSelectHole>() : nullptr) {
                h->StageID = stageID;
                if (c == stageCount) h->isBoss = true;
            }
            // The mark stays where the hole is, also while a locked hole is hidden.
            engine::GameObject* markObject = world().CreateObject("StageMark" + std::to_string(stageID), container);
            markObject->SetPosition({line->x, line->y, 0});
            auto* mark = markObject->AddComponent<StageMark>();
            mark->StageID = stageID;
            mark->state = StageMark::StateOf(stageID, DataManager::LoadProgress());
            if (mark->state == StageMark::State::Locked) locked.push_back({line->x, line->y});
        }
    }
    // The rock on a locked stage's slot cannot be shifted with: a shot at it vanishes there (with its sound)
    // instead of carrying the player onto a slot that leads nowhere.
    if (locked.empty()) return;
    world().Walk([&](const engine::GameObject& o) {
        if (!o.GetComponent<Rock>()) return true;
        for (const engine::Vec2& at : locked)
            if (engine::Distance(o.position(), {at.x, at.y, 0}) < 0.01f)
                const_cast<engine::GameObject&>(o).tag = tags::kUnshiftableItem;
        return true;
    });
}

void StageHoleManager::ChangeStageSet(int StageSet) {
    CurrentStageSetNum() = StageSet;
    world().LoadScene(world().activeSceneBuildIndex());
}

void StageHoleManager::ChageStageSet(bool isNext) {
    if (std::optional<int>& shown = CurrentStageSetNum()) *shown += isNext ? 1 : -1;
    world().LoadScene(world().activeSceneBuildIndex());
}

}  // namespace swapshot
