/*
 * Builds the stage select world from a layout text, and remembers between scene loads what that
 * world shows. The set number and the page of "My stages" live in the run's state, so navigation
 * changes them and then reloads the scene, and Awake builds whatever they now name. A page above 0
 * takes Awake to BuildMyStages; otherwise the set's own layout is built. Both paths go through
 * BuildLayout, whose callback puts a hole and a mark on each "Cube" line. A hole of a saved stage
 * carries a closure into PlaySavedStage, which sets the page to come back to.
 */
#include "menus/stage_hole_manager.h"

#include <functional>

#include "devices/rock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "menus/stage_mark.h"
#include "menus/stage_select_hole.h"
#include "objects/tags.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

namespace {
// The set on display: empty until the menu is first built, then kept for the rest of the run; and the page of
// "My stages" on display (0 while a set is).
struct StageSetShown {
    std::optional<int> CurrentStageSetNum;
    // Above 0 this wins over the set number, which is kept meanwhile.
    int myStagesPage = 0;
};
std::optional<int>& CurrentStageSetNum() { return engine::RunState<StageSetShown>().CurrentStageSetNum; }
int& MyStagesPageShown() { return engine::RunState<StageSetShown>().myStagesPage; }

// The most characters of a saved stage's name its hole's plate shows.
constexpr size_t kPlateCharacters = 14;

// A name cut to the plate's width, whole UTF-8 characters kept.
std::string PlateText(const std::string& name) {
    // Byte offsets where a character begins: UTF-8 continuation bytes have the form 10xxxxxx and
    // are skipped.
    std::vector<size_t> starts;
    for (size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= kPlateCharacters) return name;
    // The three dots count towards the limit: a name of 20 characters keeps its first 11, giving
    // 14 in all.
    return name.substr(0, starts[kPlateCharacters - 3]) + "...";
}

// Builds `layout` line by line: a line `keep` refuses is left out; `onCube` gets each "Cube" line built, with
// its container. False at a line the layout cannot hold (reported; the lines before it stand).
bool BuildLayout(engine::World& world, const TextResource& layout, const StageObjectData& catalogue,
                 const std::function<bool(const LayoutLine&)>& keep,
                 const std::function<void(size_t lineIndex, const LayoutLine&, engine::GameObject*)>& onCube) {
    const auto lines = SplitStageLines(layout.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The parser is given the catalogue's size because objectIndex is used below as an index
        // with no further check.
        const std::optional<LayoutLine> line = ParseLayoutLine(lines[i], catalogue.objectList.size());
        if (!line) {
            ReportStageCodeError(layout, static_cast<int>(i) + 1, kBadLayoutLine);
            return false;
        }
        // A refused line never reaches `onCube`, so a callback that counts cubes counts just the
        // ones kept.
        if (!keep(*line)) continue;
        const ObjectData& entry = catalogue.objectList[static_cast<size_t>(line->objectIndex)];
        engine::GameObject* container = world.Find(ParentNameText(entry.parentName));
        const engine::ObjectTemplate* tmpl = engine::Resources::Template(entry.templateName);
        if (!tmpl) continue;
        engine::GameObject* instance = engine::Instantiate(*tmpl, entry.NoParent ? nullptr : container);
        if (instance) instance->SetPosition({line->x, line->y, 0});
        if (entry.templateName == "Cube") onCube(i, *line, container);
    }
    return true;
}

// The places of a layout's "Cube" lines, in order (none for a layout with a bad line: its build says so).
std::vector<engine::Vec2> CubePlaces(const TextResource& layout, const StageObjectData& catalogue) {
    // The order matters: BuildMyStages takes a place's position in this list as its slot number on
    // the page.
    std::vector<engine::Vec2> places;
    for (std::string_view text : SplitStageLines(layout.text))
        if (const std::optional<LayoutLine> line = ParseLayoutLine(text, catalogue.objectList.size()))
            if (catalogue.objectList[static_cast<size_t>(line->objectIndex)].templateName == "Cube")
                places.push_back({line->x, line->y});
    return places;
}

// The rocks lying on these slots take no shift: a shot at one vanishes there (with its sound) instead of
// carrying the player onto a slot that leads nowhere.
void LockRocksOn(engine::World& world, const std::vector<engine::Vec2>& slots) {
    if (slots.empty()) return;
    // Rocks are matched to slots by place, within 0.01 units, so this has to run once the rocks
    // exist.
    world.Walk([&](const engine::GameObject& o) {
        if (!o.GetComponent<Rock>()) return true;
        for (const engine::Vec2& at : slots)
            if (engine::Distance(o.position(), {at.x, at.y, 0}) < 0.01f)
                const_cast<engine::GameObject&>(o).tag = tags::kUnshiftableItem;
        return true;
    });
}
}  // namespace

// Reads as 1 while nothing is chosen but does not store it, so Awake can still tell that the
// progress should decide.
int StageHoleManager::currentStageSetNum() { return CurrentStageSetNum().value_or(1); }

void StageHoleManager::SetCurrentStageSetNum(int StageSet) {
    CurrentStageSetNum() = StageSet;
    // Awake looks at the page first; left above 0, it would hide the set just chosen.
    MyStagesPageShown() = 0;
}

int StageHoleManager::myStagesPage() { return MyStagesPageShown(); }

// Just the lower bound is kept here. The upper one depends on the number of saved stages and is
// applied in BuildMyStages.
void StageHoleManager::SetMyStagesPage(int page) { MyStagesPageShown() = std::max(page, 0); }

int StageHoleManager::LastWorldSet() {
    const StageCodeData* stages = LoadStageCodeData();
    // Sets with an empty layout text are passed over from the end: with 5 sets of which the fifth
    // has no text, the result is 4. It is 1 when the catalogue cannot be loaded.
    int last = stages ? stages->SetCount() : 1;
    while (stages && last > 1 && stages->stagesetLayout()[static_cast<size_t>(last - 1)]->text.empty()) --last;
    return last;
}

void StageHoleManager::Register() {
    engine::Registry::Get()
        .Register<StageHoleManager>(kTypeName)
        .Field("stageCodeData", &StageHoleManager::stageCodeData)
        .Field("stageObjectData", &StageHoleManager::stageObjectData)
        .Field("SelectHoleTemplate", &StageHoleManager::SelectHoleTemplate)
        .Field("myStagesLayout", &StageHoleManager::myStagesLayout);
}

void StageHoleManager::Awake() {
    // A reference into the run's state: the set picked below is still there after the scene
    // reloads.
    std::optional<int>& shown = CurrentStageSetNum();
    engine::LoadError error;
    const StageCodeData* stages = LoadStageCodeData(stageCodeData, &error);
    const StageObjectData* catalogue = stages ? LoadStageObjectData(stageObjectData, &error) : nullptr;
    if (!shown) {
        // The progress's set; once every set is cleared the progress is the final stage, whose set has no
        // stage select world: the last set that has one is shown.
        shown = DataManager::Instance().StageSetNum();
        // The upper bound is tested before the text is indexed. A progress beyond the catalogue is
        // left as it is and ends at the range check below.
        while (stages && *shown > 1 && *shown <= stages->SetCount() &&
               stages->stagesetLayout()[static_cast<size_t>(*shown - 1)]->text.empty())
            --*shown;
    }
    const int n = *shown;
    if (!stages || !catalogue) {
        engine::Log::Write(error.ToString());
        return;
    }
    // Comes before the range check, since a page of saved stages does not depend on the set
    // number.
    if (myStagesPage() > 0) {
        BuildMyStages(*catalogue);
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
    // Counts the "Cube" lines, so their order in the layout is the order of the stages; moving one
    // renumbers the holes.
    int c = 0;
    std::vector<engine::Vec2> locked;  // the slots of locked stages
    const bool whole = BuildLayout(
        world(), layout, *catalogue, [](const LayoutLine&) { return true; },
        [&](size_t i, const LayoutLine& line, engine::GameObject* container) {
            if (!holeTemplate) return;
            ++c;
            // The fourth "Cube" line of set 3 becomes stage 34.
            const int stageID = n * 10 + c;
            // The world never offers a stage that does not exist: entering it could only play another.
            if (c > stageCount) {
                engine::Log::Write(layout.name + ":" + std::to_string(i + 1) + ": IndexOutOfRangeException: StageID " +
                                   std::to_string(stageID) + " is not in the stage catalogue; no hole is built");
                return;
            }
            engine::GameObject* hole = engine::Instantiate(*holeTemplate, {line.x, line.y, 0}, 0, container);
            if (auto* h = hole ? hole->GetComponent<StageSelectHole>() : nullptr) {
                h->StageID = stageID;
                // The last stage of the set gets the boss hole.
                if (c == stageCount) h->isBoss = true;
            }
            // The mark stays where the hole is, also while a locked hole is hidden.
            engine::GameObject* markObject = world().CreateObject("StageMark" + std::to_string(stageID), container);
            markObject->SetPosition({line.x, line.y, 0});
            auto* mark = markObject->AddComponent<StageMark>();
            mark->StageID = stageID;
            mark->state = StageMark::StateOf(stageID, DataManager::LoadProgress());
            if (mark->state == StageMark::State::Locked) locked.push_back({line.x, line.y});
        });
    // Locking waits for the end of the build, because a rock's line may come after the "Cube" line
    // of its slot.
    if (whole) LockRocksOn(world(), locked);
}

void StageHoleManager::Start() {
    if (myStagesPage() > 0)
        if (engine::GameObject* tutorial = world().Find("Tutorial")) tutorial->SetActive(false);
}

// Goes over the layout twice: first to count the slots, which gives the page size, then to build
// it without the slots this page does not fill.
void StageHoleManager::BuildMyStages(const StageObjectData& catalogue) {
    TextResource layout{myStagesLayout, {}};
    std::string why;
    if (!engine::Resources::ReadText(myStagesLayout, layout.text, &why)) {
        engine::Log::Write("My stages: the layout " + myStagesLayout + " cannot be read: " + why);
        return;
    }
    const std::vector<engine::Vec2> slots = CubePlaces(layout, catalogue);
    if (slots.empty()) {
        engine::Log::Write("My stages: the layout " + myStagesLayout + " has no slot for a stage");
        return;
    }
    // One shared, unchanging list for the page: the holes' closures hold it, so it outlives this
    // function and "Next" follows the same order even if the folder changes.
    auto saved = std::make_shared<const std::vector<SavedStage>>(ListSavedStages(engine::Prefs().Folder()));
    const size_t perPage = slots.size();
    // Rounds up: 13 stages on 6 slots give (13 + 5) / 6 = 3 pages. With none saved the quotient is
    // 0 and is raised to 1.
    pages_ = std::max<int>(1, static_cast<int>((saved->size() + perPage - 1) / perPage));
    const int page = std::min(myStagesPage(), pages_);
    // The clamped page is stored back, so that ShowNext and ShowPrevious count from the page
    // really shown, for instance after stages were deleted.
    SetMyStagesPage(page);
    const size_t first = static_cast<size_t>(page - 1) * perPage;
    // Page 3 of those 13 stages starts at index 12 and holds 1. The inner minimum keeps the
    // unsigned subtraction from wrapping below zero.
    const size_t onPage = std::min(perPage, saved->size() - std::min(first, saved->size()));
    // The slots past the page's last stage are left empty: neither their block nor their rock is built.
    auto unused = [&](const LayoutLine& line) {
        // Compares places, not object kinds, so whatever the layout puts on an unused slot is left
        // out with it.
        for (size_t k = onPage; k < slots.size(); ++k)
            if (engine::Distance(engine::Vec2{line.x, line.y}, slots[k]) < 0.01f) return true;
        return false;
    };
    const engine::ObjectTemplate* holeTemplate =
        SelectHoleTemplate.empty() ? nullptr : engine::Resources::Template(SelectHoleTemplate.name);
    size_t k = 0;
    BuildLayout(
        world(), layout, catalogue, [&](const LayoutLine& line) { return !unused(line); },
        [&](size_t, const LayoutLine& line, engine::GameObject* container) {
            // Unused slots are the last ones, so the k-th cube built is the k-th slot: on page 3
            // the first cube gets index 12 + 0.
            const size_t index = first + k++;
            if (!holeTemplate || index >= saved->size()) return;
            const SavedStage& stage = (*saved)[index];
            shown_.push_back(stage);
            engine::GameObject* hole = engine::Instantiate(*holeTemplate, {line.x, line.y, 0}, 0, container);
            if (auto* h = hole ? hole->GetComponent<StageSelectHole>() : nullptr) {
                h->plate = PlateText(stage.name);
                h->recordName = stage.recordName;
                h->play = [saved, index, perPage] { return PlaySavedStage(saved, index, perPage); };
            }
            engine::GameObject* markObject = world().CreateObject("StageMark " + stage.name, container);
            markObject->SetPosition({line.x, line.y, 0});
            auto* mark = markObject->AddComponent<StageMark>();
            mark->recordName = stage.recordName;
            // A saved stage is never locked, so this path has no rocks to lock.
            mark->state =
                StageRecord::FewestShots(stage.recordName) ? StageMark::State::Cleared : StageMark::State::Open;
        });
    if (!saved->empty()) return;
    // Nothing saved yet: how to make a stage of one's own.
    const char* rows[] = {"myStagesNone", "myStagesHow"};
    for (int r = 0; r < 2; ++r) {
        engine::GameObject* line = world().CreateObject(std::string("MyStagesNote") + char('1' + r));
        line->SetPosition({0, 2.2f - 1.2f * static_cast<float>(r), 0});
        auto* text = line->AddComponent<engine::TextRenderer>();
        text->text = Tr(rows[r]);
        text->height = r == 0 ? 0.75f : 0.5f;
        text->color = r == 0 ? engine::Color{0.92f, 0.94f, 1.0f, 1} : engine::Color{0.34f, 0.71f, 0.91f, 1};
    }
}

bool StageHoleManager::PlaySavedStage(std::shared_ptr<const std::vector<SavedStage>> stages, size_t index,
                                      size_t perPage) {
    if (!stages || index >= stages->size() || perPage == 0) {
        engine::Log::Write("My stages: there is no saved stage " + std::to_string(index + 1));
        return false;
    }
    // The list is passed by value, which keeps this reference valid even if the closure that made
    // the call is dropped meanwhile.
    const SavedStage& stage = (*stages)[index];
    OwnStage own;
    own.recordName = stage.recordName;
    own.title = stage.name;
    own.subtitle = Tr("myStages");
    // Each stage sets up the step to the one after it; the last gets no `playNext`.
    if (index + 1 < stages->size())
        own.playNext = [stages, index, perPage] { return PlaySavedStage(stages, index + 1, perPage); };
    if (!DataManager::SetPlayOwnStage(std::move(own), {"Data/StageData/" + stage.name + ".txt", stage.code}))
        return false;
    // Set after the stage was accepted, so a refusal leaves the page alone. With 6 per page, going
    // on from index 5 to 6 moves it from 1 to 2.
    SetMyStagesPage(static_cast<int>(index / perPage) + 1);
    return true;
}

bool StageHoleManager::ShowNext() {
    if (const int page = myStagesPage()) {
        // `pages_` was counted when this world was built, and is consulted just while a page is on
        // display.
        if (page >= pages_) return false;
        SetMyStagesPage(page + 1);
    } else if (currentStageSetNum() >= LastWorldSet()) {
        SetMyStagesPage(1);
    } else {
        // ChageStageSet reloads the scene itself, hence the return ahead of the load below.
        ChageStageSet(true);
        return true;
    }
    world().LoadScene(world().activeSceneBuildIndex());
    return true;
}

bool StageHoleManager::ShowPrevious() {
    if (const int page = myStagesPage(); page > 1) {
        SetMyStagesPage(page - 1);
    } else if (page == 1) {
        // This also sets the page to 0, which is what leaves "My stages".
        SetCurrentStageSetNum(LastWorldSet());
    } else if (currentStageSetNum() > 1) {
        ChageStageSet(false);
        return true;
    } else {
        return false;
    }
    world().LoadScene(world().activeSceneBuildIndex());
    return true;
}

void StageHoleManager::ChangeStageSet(int StageSet) {
    // The number is not checked here: Awake logs one outside the catalogue and builds nothing.
    SetCurrentStageSetNum(StageSet);
    world().LoadScene(world().activeSceneBuildIndex());
}

void StageHoleManager::ChageStageSet(bool isNext) {
    // Does not check the range; ShowNext and ShowPrevious do so before calling. With no set chosen
    // yet nothing is counted, and Awake takes the set from the progress.
    if (std::optional<int>& shown = CurrentStageSetNum()) *shown += isNext ? 1 : -1;
    MyStagesPageShown() = 0;
    world().LoadScene(world().activeSceneBuildIndex());
}

}  // namespace swapshot
