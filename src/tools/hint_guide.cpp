#include "tools/hint_guide.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "objects/prediction_line.h"
#include "objects/shift_bullet.h"
#include "objects/tags.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/share_code.h"
#include "tools/background_solve.h"
#include "tools/shot_tracer.h"

namespace swapshot {

namespace {

constexpr float kMadeShotReach = 3;         // a shot made is written as a tap this far along its heading
constexpr long long kLateFrames = 6;        // a shot this much later than the solution's may meet another world
constexpr long long kSolveLeadFrames = 90;  // a new path's next shot comes no sooner than this after asking
constexpr float kSameHeading = 0.0087f;     // half a degree, in radians: a tap on the hint's own line

// A visit of one stage: from entering it until another scene than the stage itself is played. It outlives
// the play scene's reloads (deaths, retries), as the offer's count and the solution from the start must.
struct HintVisit {
    std::string stage;
    int diesAtStart = 0;
    double seconds = 0;
    bool asked = false;
    bool fromStartKnown = false;
    std::vector<SolveShot> fromStart;
    // The background solve under way or last ended, and the shots it goes on from.
    std::shared_ptr<BackgroundSolve> solve;
    bool solving = false;
    std::vector<SolveShot> solvingAfter;
    bool solverMissing = false;
    // The last solve's answer, for the shots it went on from.
    bool answered = false;
    bool answerFound = false;
    std::vector<SolveShot> answerAfter, answer;
};

HintVisit& Visit() { return engine::RunState<HintVisit>(); }

bool SameHintShots(const std::vector<SolveShot>& a, const std::vector<SolveShot>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].frame != b[i].frame || std::fabs(a[i].aim.x - b[i].aim.x) > 1e-3f ||
            std::fabs(a[i].aim.y - b[i].aim.y) > 1e-3f)
            return false;
    return true;
}

engine::GameObject* HintPlayer(engine::World& world) {
    engine::GameObject* o = world.FindWithTag(tags::kPlayer);
    return o && !o->IsDestroying() ? o : nullptr;
}

const engine::Color kHintLine{0.72f, 0.9f, 1.0f, 0.75f};
const engine::Color kHintFaint{0.72f, 0.9f, 1.0f, 0.3f};
const engine::Color kHintText{0.92f, 0.94f, 1.0f, 1.0f};
const engine::Color kHintBand{0.05f, 0.06f, 0.1f, 0.7f};

}  // namespace

void HintGuide::Register() {
    engine::Registry::Get()
        .Register<HintGuide>(kTypeName)
        .Field("solutionFolder", &HintGuide::solutionFolder)
        .Field("solveSeconds", &HintGuide::solveSeconds)
        .Field("solveThreads", &HintGuide::solveThreads);
}

HintGuide* HintGuide::In(const engine::World& world) {
    engine::GameObject* o = world.Find(kObjectName);
    return o ? o->GetComponent<HintGuide>() : nullptr;
}

bool HintGuide::OfferOn() { return engine::Prefs().GetInt(kOfferKey, 1) != 0; }
void HintGuide::SetOfferOn(bool on) { engine::Prefs().SetInt(kOfferKey, on ? 1 : 0); }

bool HintGuide::asked() const { return Visit().asked; }

bool HintGuide::solving() const { return Visit().solving; }

bool HintGuide::offered() const { return offer_.get() != nullptr; }

long long HintGuide::AttemptFrame() const { return world().time.frameCount - loadFrame_; }

void HintGuide::Start() {
    const auto& loads = world().sceneLoadFrames();
    loadFrame_ = loads.empty() ? 0 : loads.back();
    HintVisit& visit = Visit();
    const std::string stage = DecodeStageScript::ChooseStageCode(world()).text;
    const auto& scenes = world().scenesLoaded();
    const bool again = scenes.size() >= 2 && scenes[scenes.size() - 2] == scenes.back() && visit.stage == stage;
    if (!again) {
        // A new visit: the count starts over, and so does the hint (the clear earns every star again).
        visit = HintVisit{};
        visit.stage = stage;
        visit.diesAtStart = engine::Prefs().GetInt("DieCount", 0);
        StageRecord::SetHintUsed(false);
        const int stageID = DataManager::GetPlayStageData();
        std::string text;
        if (stageID > 0 && engine::Resources::ReadText(solutionFolder + "/" + std::to_string(stageID) + ".txt", text) &&
            SolutionStageChecksum(text) == StageCodeChecksum(stage)) {
            visit.fromStart = ShotsOfScript(text);
            visit.fromStartKnown = !visit.fromStart.empty();
        }
    }
    if (visit.fromStartKnown) {
        path_ = visit.fromStart;
        pathKnown_ = true;
    }
}

void HintGuide::AskHint() {
    Visit().asked = true;
    if (engine::GameObject* offer = offer_.get()) world().Destroy(offer);
}

void HintGuide::Update(float) {
    HintVisit& visit = Visit();
    visit.seconds += world().time.unscaledDeltaTime;
    PollSolve();
    NoteShot();
    if (world().input.KeyPressed("h")) AskHint();
    if (engine::GameObject* offer = offer_.get()) {
        auto* button = offer->GetComponent<engine::UIButton>();
        if (button && button->clicked()) AskHint();
    } else if (!visit.asked && OfferOn() &&
               (engine::Prefs().GetInt("DieCount", 0) - visit.diesAtStart >= kOfferDeaths ||
                visit.seconds >= kOfferSeconds)) {
        engine::GameObject* offer = world().CreateObject("HintOffer", &gameObject());
        auto* button = offer->AddComponent<engine::UIButton>();
        button->rect = {0.38f, 0.89f, 0.24f, 0.075f};
        button->label = Tr("hintOffer");
        offer_ = offer;
    }
    if (engine::GameObject* offer = offer_.get())
        if (auto* button = offer->GetComponent<engine::UIButton>()) button->label = Tr("hintOffer");
    Choose();
}

void HintGuide::NoteShot() {
    if (StageRecord::Shots() <= shotsSeen_) return;
    shotsSeen_ = StageRecord::Shots();
    // The shot just made: the newest bullet's heading from the player.
    engine::GameObject* player = HintPlayer(world());
    engine::Vec2 heading;
    world().Walk([&](const engine::GameObject& o) {
        if (o.GetComponent<ShiftBullet>() && !o.IsDestroying())
            if (const auto* body = o.GetComponent<engine::Rigidbody2D>()) heading = body->velocity();
        return true;
    });
    if (!player || heading.Length() < 1e-4f) {
        offPath_ = true;  // a shot the hint cannot follow
        return;
    }
    heading = heading.Normalized();
    const engine::Vec2 from = player->position().xy();
    const size_t k = made_.size();
    // Written as the tap that fired it: pressed the frame before this one, released (and fired) in this one.
    made_.push_back({AttemptFrame() - 1, from + heading * kMadeShotReach});
    shown_.reset();
    if (offPath_) return;
    if (!pathKnown_ || k >= path_.size()) {
        offPath_ = true;
        return;
    }
    // On the path when the shot goes the way the hint's shot goes (or along the hint's own line).
    const engine::Vec2 hinted = (path_[k].aim - from).Normalized();
    const float turn =
        std::fabs(std::atan2(heading.x * hinted.y - heading.y * hinted.x, heading.x * hinted.x + heading.y * hinted.y));
#ifndef __EMSCRIPTEN__
    // Where things move, a shot made later than the solution's is off its path too; the rest is solved
    // from when it was made (a page, which cannot solve, follows the path whatever the time).
    if (std::llabs(made_.back().frame - path_[k].frame) > kLateFrames) {
        offPath_ = true;
        return;
    }
#endif
    if (turn <= kSameHeading) return;
    const std::string way = ShotWay(world(), heading);
    if (way.empty() || way != ShotWay(world(), hinted)) offPath_ = true;
}

void HintGuide::Solve(const std::vector<SolveShot>& after) {
    HintVisit& visit = Visit();
    if (visit.solving && SameHintShots(visit.solvingAfter, after)) return;
#ifdef __EMSCRIPTEN__
    // A page cannot start a process: only the shipped solutions serve there.
    visit.solverMissing = true;
#else
    if (!visit.solve) visit.solve = std::make_shared<BackgroundSolve>();
    std::string error;
    visit.solving =
        visit.solve->Start(solverProgram, visit.stage, solveSeconds, solveThreads, error, ScriptOfShots(after));
    visit.solvingAfter = after;
    visit.solverMissing = !visit.solving;
#endif
}

void HintGuide::PollSolve() {
    HintVisit& visit = Visit();
    if (!visit.solving || !visit.solve || !visit.solve->Poll()) return;
    visit.solving = false;
    visit.answered = true;
    visit.answerFound = visit.solve->status() == 0;
    visit.answerAfter = visit.solvingAfter;
    visit.answer = visit.answerFound ? ShotsOfScript(visit.solve->output()) : std::vector<SolveShot>{};
    if (visit.answerFound && visit.answerAfter.empty()) {
        visit.fromStart = visit.answer;
        visit.fromStartKnown = true;
    }
    // A solve from the start of a stage with records of its own has found its par (or that it has none).
    if (const OwnStage* own = DataManager::GetPlayOwnStage(); own && visit.answerAfter.empty())
        if (visit.answerFound || visit.solve->status() == 1)
            StageRecord::StorePar(own->recordName, static_cast<int>(visit.answer.size()));
}

void HintGuide::Choose() {
    HintVisit& visit = Visit();
    shown_.reset();
    if (!visit.asked) {
        status_ = Status::Idle;
        return;
    }
    if (!offPath_ && !pathKnown_) {
        if (!made_.empty()) {
            offPath_ = true;
        } else if (visit.fromStartKnown) {
            path_ = visit.fromStart;
            pathKnown_ = true;
        } else if (visit.answered && visit.answerAfter.empty() && !visit.answerFound) {
            status_ = Status::Lost;
            return;
        } else {
            Solve({});
            status_ = visit.solverMissing ? Status::Unavailable : Status::Finding;
            return;
        }
    }
    if (offPath_) {
        // The answer for exactly the shots made puts the player back on a path, or says there is none.
        if (visit.answered && SameHintShots(visit.answerAfter, made_)) {
            if (!visit.answerFound) {
                status_ = Status::Lost;
                return;
            }
            path_ = visit.answer;
            pathKnown_ = true;
            offPath_ = false;
        } else {
            Solve(made_);
            status_ = visit.solverMissing ? Status::Unavailable : Status::OffPath;
            return;
        }
    }
    const size_t k = made_.size();
    if (k >= path_.size()) {
        status_ = Status::Idle;
        return;
    }
    status_ = Status::Waiting;
    // Shown once the player may fire, and not before the solution's own moment for it (things that move
    // must be where the solution found them).
    if (PlayerQuiet(world()) && AttemptFrame() + 1 >= path_[k].frame) {
        shown_ = Shot{static_cast<int>(k) + 1, path_[k].aim};
        status_ = Status::Showing;
        StageRecord::SetHintUsed(true);
    }
}

std::string HintGuide::Message() const {
    const HintVisit& visit = Visit();
    switch (status_) {
        case Status::Idle:
            return "";
        case Status::Finding:
            return Tr("hintFinding");
        case Status::Showing:
        case Status::Waiting: {
            std::string text = Tr("hintShot");
            if (const size_t at = text.find("{n}"); at != std::string::npos)
                text.replace(at, 3, std::to_string(made_.size() + 1));
            return text;
        }
        case Status::OffPath:
            return Tr("hintOffPath");
        case Status::Lost:
            return Tr("hintLost");
        case Status::Unavailable:
            return made_.empty() && !visit.fromStartKnown ? Tr("hintNone") : Tr("hintOffPathRetry");
    }
    return "";
}

void HintGuide::Render(engine::Canvas& canvas) {
    engine::World& w = world();
    if (shown_) {
        if (engine::GameObject* player = HintPlayer(w)) {
            const engine::Vec2 from = player->position().xy(), aim = shown_->aim;
            const engine::Vec2 heading = (aim - from).Normalized();
            const float reach = (aim - from).Length();
            // Dashes to the point to tap, then, fainter, on along the shot's way to what it meets first.
            for (float t = 0; t < reach; t += 0.5f)
                canvas.Line(from + heading * t, from + heading * std::min(reach, t + 0.3f), 0.07f, kHintLine);
            const engine::RaycastHit hit =
                w.physics().CircleCast(from, ShiftBullet::ShapeOf(player).radius, heading, PredictionLine::kLength,
                                       static_cast<unsigned>(PredictionLine::kLayerMask));
            if (hit && hit.distance > reach) canvas.Line(aim, from + heading * hit.distance, 0.04f, kHintFaint);
            const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(w.time.unscaledTime) * 5.0f);
            canvas.FillRing(aim, 0.7f + 0.08f * pulse, 0.08f, kHintLine);
            canvas.FillCircle(aim, 0.07f, kHintLine);
        }
    }
    const std::string message = Message();
    if (message.empty() || !w.mainCamera()) return;
    const engine::Rect view = w.mainCamera()->pixelRect();
    const float height = view.height * 0.034f;
    const float y = view.y + view.height * (offered() ? 0.84f : 0.93f);
    canvas.FillRectScreen({view.x, y - height * 0.9f, view.width, height * 1.8f}, kHintBand);
    canvas.DrawTextScreen(message, {view.x + view.width * 0.5f, y}, height, kHintText);
}

}  // namespace swapshot
