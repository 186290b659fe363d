// Every game component, as templates and scenes name them, with the fields they may set.
#include "app/game_components.h"

#include "camera/fix_camera_size.h"
#include "camera/move_camera.h"
#include "devices/rock.h"
#include "devices/wall.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "menus/stage_select.h"
#include "menus/tutorial.h"
#include "objects/feedback.h"
#include "objects/player.h"
#include "objects/prediction_line.h"
#include "objects/shift_bullet.h"
#include "objects/stage_object.h"
#include "objects/touch_panel.h"
#include "play/holes.h"
#include "play/main_controller.h"
#include "play/stage_controllers.h"
#include "play/time_counter.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/making_from_text.h"
#include "stagecode/trial_code.h"

namespace swapshot {

namespace {
engine::EnumNames SOTypeNames() {
    engine::EnumNames names;
    for (int i = 0; i < kSOTypeCount; ++i) names.emplace_back(SOTypeName(static_cast<SOType>(i)), i);
    return names;
}

// The fields every stage object shares.
template <class T>
engine::TypeBuilder<T> StageObjectType(const std::string& name) {
    auto b = engine::Registry::Get().Register<T>(name);
    b.Enum("sotype", &StageObject::sotype, SOTypeNames()).Field("SOstate", &StageObject::SOstate);
    return b;
}
}  // namespace

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineComponents();
    auto& r = engine::Registry::Get();

    StageObjectType<StageObject>("StageObject");
    StageObjectType<Item>("Item");
    StageObjectType<Block>("Block");
    StageObjectType<Player>("Player")
        .Field("preDieEffect", &Player::preDieEffect)
        .Field("preShiftingPlayer", &Player::preShiftingPlayer)
        .Field("preShiftingTarget", &Player::preShiftingTarget)
        .Field("preShiftBullet", &Player::preShiftBullet)
        .Field("canFire", &Player::canFire);
    StageObjectType<ShiftBullet>("ShiftBullet")
        .Field("LIFESPAN", &ShiftBullet::LIFESPAN)
        .Field("BULLETSPEED", &ShiftBullet::BULLETSPEED)
        .Field("DieEffect", &ShiftBullet::DieEffect);
    StageObjectType<Wall>("Wall").Field("CollideEffect", &Wall::CollideEffect);
    StageObjectType<Rock>("Rock");
    StageObjectType<ClearHole>("ClearHole").Field("LoadSceneName", &ClearHole::LoadSceneName);
    StageObjectType<LoadMenuHole>("LoadMenuHole");
    StageObjectType<LoadTitleHole>("LoadTitleHole");
    StageObjectType<TitleHole>("TitleHole").Field("ResetData", &TitleHole::ResetData);
    StageObjectType<ClearStand>("ClearStand");
    r.Register<SceneChanger>("SceneChanger");
    r.Register<PlayStageController>("PlayStageController")
        .Field("tutorialHighlight", &PlayStageController::tutorialHighlight);
    r.Register<ClearController>("ClearController")
        .Field("ScreenPanel", &ClearController::ScreenPanel)
        .Field("WaitTime", &ClearController::WaitTime);
    r.Register<StageHoleManager>("StageHoleManager")
        .Field("stageCodeData", &StageHoleManager::stageCodeData)
        .Field("stageObjectData", &StageHoleManager::stageObjectData)
        .Field("SelectHoleTemplate", &StageHoleManager::SelectHoleTemplate);
    StageObjectType<StageSelectHole>("StageSelectHole")
        .Field("preCountBall", &StageSelectHole::preCountBall)
        .Field("LoadSceneName", &StageSelectHole::LoadSceneName)
        .Field("StageID", &StageSelectHole::StageID)
        .Field("isBoss", &StageSelectHole::isBoss);
    r.Register<MenuButtons>("MenuButtons")
        .Field("previous", &MenuButtons::previous)
        .Field("next", &MenuButtons::next)
        .Field("title", &MenuButtons::title)
        .Field("setLabel", &MenuButtons::setLabel);
    r.Register<MenuController>("MenuController").Field("preLoadTitleHole", &MenuController::preLoadTitleHole);
    StageObjectType<MenuGate>("MenuGate").Field("StageSet", &MenuGate::StageSet);
    r.Register<TimeCounter>("TimeCounter");
    r.Register<Timer>("Timer");
    r.Register<Tutorial>("Tutorial")
        .Field("TouchList", &Tutorial::TouchList)
        .Field("highlightTemplate", &Tutorial::highlightTemplate);
    r.Register<TitleTutorialManager>("TitleTutorialManager")
        .Field("highlightTemplate", &TitleTutorialManager::highlightTemplate)
        .Field("highlightPos", &TitleTutorialManager::highlightPos);

    r.Register<TargetStatus>("TargetStatus")
        .Field("abilityID", &TargetStatus::abilityID)
        .Field("objectID", &TargetStatus::objectID)
        .Field("groupID", &TargetStatus::groupID)
        .Field("objecttemplate", &TargetStatus::objecttemplate);
    r.Register<TargetingMouse>("TargetingMouse");
    r.Register<SOManager>("SOManager");
    r.Register<DecodeStageScript>("DecodeStageScript").Field("stageObjectData", &DecodeStageScript::stageObjectData);
    r.Register<MakingFromText>("MakingFromText").Field("stageObjectData", &MakingFromText::stageObjectData);
    r.Register<TrialCode>("TrialCode").Field("encodetext", &TrialCode::encodetext);
    r.Register<TouchPanel>("TouchPanel");
    r.Register<TapRipple>("TapRipple").Field("preRipple", &TapRipple::preRipple);
    r.Register<FreezeTint>("FreezeTint").Field("strength", &FreezeTint::strength).Field("speed", &FreezeTint::speed);
    r.Register<PredictionLine>("PredictionLine");
    r.Register<MoveCamera>("MoveCamera");
    r.Register<Main>("Main")
        .Field("Objects", &Main::Objects)
        .Field("EnemiesParent", &Main::EnemiesParent)
        .Field("ScreenPanel", &Main::ScreenPanel)
        .Field("preLoadMenuHole", &Main::preLoadMenuHole);
    r.Register<BGMSourceScript>("BGMSourceScript");
    r.Register<SESourceScript>("SESourceScript");
    r.Register<FixCameraSize>("FixCameraSize")
        .Field("x_aspect", &FixCameraSize::x_aspect)
        .Field("y_aspect", &FixCameraSize::y_aspect);
    RegisterMenuComponents();
}

void ApplyPhysicsLayers(engine::World& world) {
    const nlohmann::json* layers = engine::Resources::Json("Data/PhysicsLayers.json");
    if (!layers || !layers->contains("ignore")) return;
    for (auto& pair : (*layers)["ignore"])
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer())
            world.physics().SetLayersCollide(pair[0].get<int>(), pair[1].get<int>(), false);
}

}  // namespace swapshot
