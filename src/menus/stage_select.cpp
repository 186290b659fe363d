/*
 * Runs the menu from gate to stage. A MenuGate stores its set and loads the Menu scene, where
 * StageHoleManager builds that set's blocks and holes; a StageSelectHole then stores its stage and
 * loads the scene that plays it. MenuButtons turns clicks into a change of set or, through
 * MenuController, into a hole back to the title. The parts share the static CurrentStageSetNum,
 * which survives scene loads and so must be written before the load that is to use it.
 */
#include "menus/stage_select.h"

#include "engine/log.h"
#include "engine/particles.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/data_manager.h"
#include "sound/bgm_player.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"

namespace swapshot {

// ---- StageHoleManager ----

void StageHoleManager::Awake() {
    // The first build takes the set from DataManager unless a MenuGate has already stored one;
    // later builds keep the number.
    if (!CurrentStageSetNum) CurrentStageSetNum = DataManager::Instance().StageSetNum();
    const int n = *CurrentStageSetNum;
    engine::LoadError error;
    const StageCodeData* stages = LoadStageCodeData(stageCodeData, &error);
    const StageObjectData* catalogue = stages ? LoadStageObjectData(stageObjectData, &error) : nullptr;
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
    const auto lines = SplitStageLines(layout.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitStageFields(lines[i]);
        // With fewer than three fields all three values stay empty, so no missing field is read
        // and the check below refuses the line. Fields after the third are ignored.
        auto index = fields.size() >= 3 ? ParseStageInt(fields[0]) : std::nullopt;
        auto x = fields.size() >= 3 ? ParseStageFloat(fields[1]) : std::nullopt;
        auto y = fields.size() >= 3 ? ParseStageFloat(fields[2]) : std::nullopt;
        // The size is cast to int so that the comparison is signed, and a negative index is
        // refused here before the cast to size_t below could turn it into a huge one.
        if (!index || !x || !y || *index < 0 || *index >= static_cast<int>(catalogue->objectList.size())) {
            ReportStageCodeError(layout, static_cast<int>(i) + 1,
                                 "FormatException: a layout line needs an index, x and y");
            return;
        }
        const ObjectData& entry = catalogue->objectList[static_cast<size_t>(*index)];
        engine::GameObject* container = world().Find(ParentNameText(entry.parentName));
        const engine::ObjectTemplate* tmpl = engine::Resources::Template(entry.templateName);
        if (!tmpl) continue;
        engine::GameObject* instance = engine::Instantiate(*tmpl, entry.NoParent ? nullptr : container);
        if (instance) instance->SetPosition({*x, *y, 0});
        if (entry.templateName == "Cube" && holeTemplate) {
            engine::GameObject* hole = engine::Instantiate(*holeTemplate, {*x, *y, 0}, 0, container);
            // Holes are numbered by the order of the Cube lines: the fourth in set 3 is stage 3 *
            // 10 + 4 = 34. If the set has four stages, that one is also the boss.
            ++c;
            if (auto* h = hole ? hole->GetComponent<StageSelectHole>() : nullptr) {
                h->StageID = n * 10 + c;
                if (c == stageCount) h->isBoss = true;
            }
        }
    }
}

void StageHoleManager::ChangeStageSet(int StageSet) {
    CurrentStageSetNum = StageSet;
    world().LoadScene(world().activeSceneBuildIndex());
}

void StageHoleManager::ChageStageSet(bool isNext) {
    // Without a stored set only the reload happens. The number is not limited here; MenuButtons
    // checks the range before it calls.
    if (CurrentStageSetNum) *CurrentStageSetNum += isNext ? 1 : -1;
    world().LoadScene(world().activeSceneBuildIndex());
}

// ---- StageSelectHole ----

void StageSelectHole::Init() {
    Item::Init();
    StartSequence(CountBalls());
    const int p = DataManager::LoadProgress();
    // Stages are compared across sets by their ID: with progress 23, holes 24 and 31 are switched
    // off while 12 and 23 stay.
    if (StageID > p) {
        gameObject().SetActive(false);
        return;
    }
    auto particles = gameObject().GetComponentsInChildren<engine::ParticleSystem>(true);
    for (auto* ps : particles) {
        // Green marks a cleared stage. A boss is red whether cleared or not, and the next stage,
        // if no boss, keeps the template's colour.
        if (StageID < p && !isBoss) ps->SetStartColor({0, 0.6f, 0, 0.6f});
        if (isBoss) ps->SetStartColor({0.78431374f, 0, 0, 0.50980395f});
    }
    ScreenPanel = world().Find("ScreenPanel");
    // The hole's name plate: set-stage, as the player knows the stages.
    if (engine::GameObject* label = gameObject().FindChild("Label"))
        if (auto* text = label->GetComponent<engine::TextRenderer>())
            text->text = std::to_string(StageID / 10) + "-" + std::to_string(StageID % 10);
}

engine::Sequence StageSelectHole::CountBalls() {
    const int count = StageID % 10;
    const engine::ObjectTemplate* ball =
        preCountBall.empty() ? nullptr : engine::Resources::Template(preCountBall.name);
    for (int i = 0; i < count; ++i) {
        if (ball) engine::Instantiate(*ball, &gameObject());
        // The balls share four seconds: stage 14 gets four, one second apart, and stage 18 eight,
        // half a second apart. A count of 0 skips the loop, so it never divides by zero.
        co_await engine::Wait(4.0f / static_cast<float>(count));
    }
}

void StageSelectHole::OnTriggerEnter(engine::Collider2D& other) {
    if (!FirstPlayerEntry(other)) return;
    // The stage is stored before MoveScene starts, so it is in place when the new scene loads a
    // second later.
    DataManager::SetPlayStageData(StageID);
    BGMPlayer::FadeoutBGM(0.01f);
    engine::Prefs().SetInt("LastPlayStage", StageID);
    StartSequence(MoveScene());
}

engine::Sequence StageSelectHole::MoveScene() {
    co_await engine::Wait(MoveSceneDelay);
    world().LoadScene(LoadSceneName);
}

// ---- MenuController ----

void MenuController::Start() {
    objPlayer = world().FindWithTag("Player");
    BGMPlayer::FadeinBGM("menu", 0.008f);
}

// Does not load the title itself but puts a hole where the player is. Without a template, or if
// Start found no player, nothing happens.
void MenuController::LoadTitle() {
    if (preLoadTitleHole.empty()) return;
    const engine::ObjectTemplate* hole = engine::Resources::Template(preLoadTitleHole.name);
    engine::GameObject* player = objPlayer.get();
    if (hole && player) engine::Instantiate(*hole, player->position(), 0, nullptr);
}

// ---- MenuGate ----

void MenuGate::Init() { FindScreenPanel(); }

void MenuGate::OnTriggerEnter(engine::Collider2D& other) {
    if (!FirstPlayerEntry(other)) return;
    BGMPlayer::FadeoutBGM(0.01f);
    // Stored ahead of the load, so the manager's Awake in the Menu scene finds this set and does
    // not ask DataManager.
    StageHoleManager::CurrentStageSetNum = StageSet;
    StartSequence(MoveScene());
}

engine::Sequence MenuGate::MoveScene() {
    co_await engine::Wait(1);
    world().LoadScene("Menu");
}

void MenuButtons::Start() {
    // Written once is enough: a change of set reloads the scene, and Start runs again with the new
    // number.
    if (engine::GameObject* label = setLabel.get())
        if (auto* b = label->GetComponent<engine::UIButton>())
            b->label = "Set " + std::to_string(StageHoleManager::currentStageSetNum());
}

void MenuButtons::Update(float) {
    // An empty reference or an object without a UIButton counts as not clicked, so a control may
    // be left unset.
    auto clicked = [](const engine::Ref<engine::GameObject>& o) {
        auto* b = o ? o->GetComponent<engine::UIButton>() : nullptr;
        return b && b->clicked();
    };
    auto* manager = world().FindObjectOfType<StageHoleManager>();
    // The two checks keep the set within 1 to 6; at either end the click is ignored and no reload
    // happens.
    if (clicked(previous) && manager && StageHoleManager::currentStageSetNum() > 1) manager->ChageStageSet(false);
    if (clicked(next) && manager && StageHoleManager::currentStageSetNum() < 6) manager->ChageStageSet(true);
    if (clicked(title))
        if (auto* menu = world().FindObjectOfType<MenuController>()) menu->LoadTitle();
}

}  // namespace swapshot
