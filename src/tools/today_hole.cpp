/*
 * Puts the day's hole into the stage select world and carries the day's stage from request to
 * play. Awake asks the shared DailyStageMaker for it, Update polls the maker, and ShowReady turns
 * its state into the rock's tag. Entering the trigger hands the finished stage to DataManager,
 * then starts the sequence that loads the play scene.
 */
#include "tools/today_hole.h"

#include <cstdio>

#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "menus/stage_hole_manager.h"
#include "objects/tags.h"
#include "play/language.h"
#include "sound/bgm_player.h"
#include "stagecode/data_manager.h"
#include "tools/daily_stage.h"

namespace swapshot {

void TodayHole::Register() {
    engine::Registry::Get()
        .Register<TodayHole>(kTypeName)
        .Base<Item>()
        .Field("places", &TodayHole::places)
        .Field("LoadSceneName", &TodayHole::LoadSceneName);
}

// `day` packs the date as decimal digits: 20270102 / 10000 gives 2027, / 100 % 100 gives 1 and %
// 100 gives 2, padded to "2027-01-02".
std::string TodayHole::DateText(int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
    return text;
}

void TodayHole::Awake() {
    const int progress = DataManager::LoadProgress();
    const int set = StageHoleManager::currentStageSetNum();
    // Each shipped set's world has it; "My stages" has none.
    if (!OpenAt(progress) || StageHoleManager::myStagesPage() > 0 || set < 1 || set > static_cast<int>(places.size())) {
        // Leaving here requests no stage and keeps rock_ null, which ShowReady allows for.
        gameObject().SetActive(false);
        return;
    }
    // Sets count from 1 and places from 0; the check above keeps the index in range.
    const engine::Vec2 at = places[static_cast<size_t>(set - 1)];
    gameObject().SetPosition({at.x, at.y, 0});
    if (const engine::ObjectTemplate* rock = engine::Resources::Template("Rock"))
        if (engine::GameObject* o = engine::Instantiate(*rock, {at.x, at.y, 0}, 0, world().Find("Items"))) rock_ = o;
    DailyStageMaker& maker = DailyStageMaker::Get();
    maker.Request(Today(), MetKinds(progress), engine::Prefs().Folder(), generatorProgram);
    ShowReady(maker.state() == DailyStageMaker::State::Ready);
}

void TodayHole::Init() {
    FindScreenPanel();
    if (engine::GameObject* label = gameObject().FindChild("Label"))
        if (auto* text = label->GetComponent<engine::TextRenderer>()) text->text = Tr("today");
}

void TodayHole::Update(float) {
    DailyStageMaker& maker = DailyStageMaker::Get();
    maker.Poll();
    ShowReady(maker.state() == DailyStageMaker::State::Ready);
}

void TodayHole::ShowReady(bool ready) {
    // ShowReady runs on each Update, so settled_ limits Settle to once per hole, and only with a
    // finished stage.
    if (ready && !settled_) {
        TodayRecords::Settle(DailyStageMaker::Get().stage());
        settled_ = true;
    }
    if (engine::GameObject* rock = rock_.get())
        if (!rock->IsDestroying()) rock->tag = ready ? tags::kShiftableItem : tags::kUnshiftableItem;
}

void TodayHole::OnTriggerEnter(engine::Collider2D& other) {
    const DailyStageMaker& maker = DailyStageMaker::Get();
    // FirstPlayerEntry is asked only once the stage is Ready, so an earlier touch never reaches
    // it.
    if (maker.state() != DailyStageMaker::State::Ready || !FirstPlayerEntry(other)) return;
    const DailyStage& stage = maker.stage();
    OwnStage own;
    own.recordName = TodayRecords::kRecordName;
    own.title = Tr("today");
    own.subtitle = DateText(stage.day);
    own.backScene = "Menu";
    // If the stage is refused, the music plays on and no scene loads.
    if (!DataManager::SetPlayOwnStage(std::move(own), {"today " + stage.Key(), stage.code})) return;
    BGMPlayer::FadeoutBGM(0.01f);
    StartSequence(MoveScene());
}

engine::Sequence TodayHole::MoveScene() {
    co_await engine::Wait(MoveSceneDelay);
    world().LoadScene(LoadSceneName);
}

}  // namespace swapshot
