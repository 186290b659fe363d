#include "tools/solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "camera/move_camera.h"
#include "devices/black_hole.h"
#include "devices/transform_move.h"
#include "engine/camera.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/shift_bullet.h"
#include "objects/stage_object.h"
#include "objects/tags.h"
#include "stagecode/data_manager.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_code_data.h"
#include "tools/forked_work.h"
#include "tools/shot_tracer.h"
#include "tools/stage_lint.h"

namespace swapshot {

namespace {

constexpr long long kLastFrame = 36000;              // the headless runner's own limit
constexpr const char* kStageLine = "# stage code ";  // a solution's stage, by its checksum
constexpr long long kShotCap = 900;                  // frames a shot may take to settle
constexpr int kStillFrames = 10;                     // a settled world holds still this long
constexpr int kMovingFrames = 20;                    // or, with something always moving, this long after the shift
constexpr float kTolerance = 0.25f;                  // positions closer than this are the same state
constexpr float kPursuerTolerance = 2;               // the same for a black hole, which never stops
const long long kWaits[] = {0, 30, 60, 120};         // frames to wait before a shot, when enemies move

/// A world played from the stage's start with scripted taps, stepped as the headless runner steps it.
class Playthrough {
public:
    Playthrough(const TextResource& stage, int stageID, const SolverRunMaker& makeRun) {
        // Everything the game keeps for a whole run starts over, as in a fresh process.
        engine::StartFreshRun();
        if (stageID)
            DataManager::SetPlayStageData(stageID);
        else
            DataManager::SetPlayStagecodeTextDirect(stage);
        run_ = makeRun();
        world().LoadSceneNow("DecodeStage");
    }

    engine::World& world() { return run_->world(); }
    long long frame() const { return frame_; }

    /// Taps from now on: the script's own text, read by the same reader `--input` uses.
    void SetScript(const std::string& text) { run_->SetScript(text); }

    void Step() { run_->Step(++frame_); }

    Player* player() {
        engine::GameObject* o = world().FindWithTag(tags::kPlayer);
        if (!o || o->IsDestroying()) return nullptr;
        return o->GetComponent<Player>();
    }

    bool Quiet() { return PlayerQuiet(world()); }

    /// The placed objects that are on, each by name and position on the tolerance grid; walls that never
    /// move are left out. A pursuer (a black hole) is on a coarser grid: it comes on whatever the player
    /// does, and shots that differ only in when they were fired should meet again. Without pursuers the
    /// key tells whether anything the player can use is still moving.
    std::string Key(bool pursuers = true) {
        std::string key;
        world().Walk([&](const engine::GameObject& o) {
            if (!o.activeInHierarchy()) return false;
            const auto* so = o.GetComponent<StageObject>();
            if (!so || so->sotype == SOType::ShiftBullet || o.IsDestroying()) return true;
            if ((so->sotype == SOType::Wall || so->sotype == SOType::ReflectionWall) &&
                !o.GetComponent<TransformMove>())
                return true;
            float grid = kTolerance;
            if (o.GetComponent<BlackHole>()) {
                if (!pursuers) return true;
                grid = kPursuerTolerance;
            }
            const engine::Vec3 p = o.position();
            key += o.name;
            key += ' ' + std::to_string(std::lround(p.x / grid)) + ' ' + std::to_string(std::lround(p.y / grid)) + ';';
            return true;
        });
        return key;
    }

private:
    std::unique_ptr<SolverRun> run_;
    long long frame_ = 0;
};

std::string TapLine(long long frame, engine::Vec2 aim) {
    char line[96];
    std::snprintf(line, sizeof line, "%lld tapw %.3f %.3f\n", frame, static_cast<double>(aim.x),
                  static_cast<double>(aim.y));
    return line;
}

std::string ScriptOf(const std::vector<SolveShot>& shots) { return ScriptOfShots(shots); }

/// A settled state of the search: the shots that lead to it and the frame it settled on.
struct Node {
    std::vector<SolveShot> shots;
    long long frame = 0;
    bool moving = false;
};

/// What one candidate shot came to.
struct Trial {
    enum Kind { Settled = 0, Cleared = 1, Died = 2, Unsettled = 3, Missed = 4 } kind = Died;
    long long frame = 0;
    bool moving = false;
    std::string key;
};

/// Plays one tap at `shotFrame` and the world after it until it settles, clears or the cap.
Trial PlayShot(Playthrough& play, long long shotFrame, engine::Vec2 aim) {
    play.SetScript(TapLine(shotFrame, aim));
    Trial trial;
    std::string last;
    int still = 0;
    long long quietSince = -1;
    bool shifted = false;
    while (play.frame() < std::min(shotFrame + kShotCap, kLastFrame)) {
        play.Step();
        const long long f = play.frame();
        Player* p = play.player();
        if (!p) return trial;  // died
        if (p->isInvulnerable) {
            trial.kind = Trial::Cleared;
            trial.frame = f;
            return trial;
        }
        shifted = shifted || p->isShifting;
        if (f <= shotFrame + 1) continue;
        if (!play.Quiet()) {
            still = 0;
            quietSince = -1;
            last.clear();
            continue;
        }
        if (quietSince < 0) quietSince = f;
        std::string key = play.Key(false);
        still = key == last ? still + 1 : 0;
        last = std::move(key);
        if (still >= kStillFrames || f - quietSince >= kMovingFrames) {
            // A shot that swapped with nothing changed nothing but the time, which the waits try anyway.
            trial.kind = shifted ? Trial::Settled : Trial::Missed;
            trial.frame = f;
            trial.moving = still < kStillFrames;
            trial.key = play.Key();
            return trial;
        }
    }
    trial.kind = Trial::Unsettled;
    return trial;
}

std::string Encode(const Trial& t) {
    return std::to_string(static_cast<int>(t.kind)) + " " + std::to_string(t.frame) + " " + (t.moving ? "1" : "0") +
           " " + t.key;
}

Trial Decode(const std::string& text) {
    Trial t;
    std::istringstream in(text);
    int kind = Trial::Died, moving = 0;
    if (!(in >> kind >> t.frame >> moving)) return t;
    t.kind = static_cast<Trial::Kind>(kind);
    t.moving = moving != 0;
    in.get();
    std::getline(in, t.key);
    return t;
}

/// Plays each aim from the node's world, each in a copy of its own.
std::vector<Trial> PlayCandidates(Playthrough& play, const std::vector<engine::Vec2>& aims, int workers) {
    std::vector<Trial> trials(aims.size());
    RunForked(
        aims.size(), workers, [&](size_t i) { return Encode(PlayShot(play, play.frame() + 1, aims[i])); },
        [&](size_t i, const std::string& text) {
            trials[i] = Decode(text);
            return false;
        });
    return trials;
}

/// One candidate of a node and what it came to.
struct Outcome {
    long long shotFrame = 0;
    engine::Vec2 aim;
    Trial trial;
};

/// Every candidate of a node: its aims now and, against things that move, after each wait, aimed where
/// things are then. Stops after the batch in which a shot clears.
std::vector<Outcome> ExpandNode(const TextResource& stage, int stageID, const SolverRunMaker& makeRun, const Node& node,
                                int workers) {
    std::vector<Outcome> outcomes;
    // The node's world at a frame: played from the stage's start with the node's shots.
    auto replay = [&](long long frame) {
        auto play = std::make_unique<Playthrough>(stage, stageID, makeRun);
        play->SetScript(ScriptOf(node.shots));
        while (play->frame() < frame) play->Step();
        return play;
    };
    std::unique_ptr<Playthrough> play = replay(node.frame);
    for (long long wait : kWaits) {
        if (wait && !node.moving) break;
        // Without forks every candidate spends the world it is played in, and a world starts the whole run over:
        // so each is played afresh, the last one ended before the next begins.
        if (workers <= 0 && wait) play.reset(), play = replay(node.frame + wait);
        while (play->frame() < node.frame + wait) play->Step();
        if (!play->player()) break;
        const long long frame = play->frame();
        const std::vector<engine::Vec2> aims = AimsOf(play->world(), node.moving);
        std::vector<Trial> trials;
        if (workers > 0) {
            trials = PlayCandidates(*play, aims, workers);
        } else {
            for (size_t i = 0; i < aims.size(); ++i) {
                if (i) play.reset(), play = replay(frame);
                trials.push_back(PlayShot(*play, frame + 1, aims[i]));
            }
        }
        bool cleared = false;
        for (size_t i = 0; i < aims.size(); ++i) {
            outcomes.push_back({frame + 1, aims[i], trials[i]});
            cleared = cleared || trials[i].kind == Trial::Cleared;
        }
        if (cleared) break;
    }
    return outcomes;
}

std::string EncodeOutcomes(const std::vector<Outcome>& outcomes) {
    std::string text;
    char head[96];
    for (const Outcome& o : outcomes) {
        std::snprintf(head, sizeof head, "%lld %.9g %.9g ", o.shotFrame, static_cast<double>(o.aim.x),
                      static_cast<double>(o.aim.y));
        text += head + Encode(o.trial) + "\n";
    }
    return text;
}

std::vector<Outcome> DecodeOutcomes(const std::string& text) {
    std::vector<Outcome> outcomes;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Outcome o;
        if (!(fields >> o.shotFrame >> o.aim.x >> o.aim.y)) continue;
        fields.get();
        std::string rest;
        std::getline(fields, rest);
        o.trial = Decode(rest);
        outcomes.push_back(std::move(o));
    }
    return outcomes;
}

}  // namespace

SolveResult SolveStage(const TextResource& stage, int stageID, const SolveOptions& options,
                       const SolverRunMaker& makeRun) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    SolveResult result;
    auto outOfBudget = [&] {
        return elapsed() > options.seconds ||
               (options.maxSimulations > 0 && result.simulations >= options.maxSimulations);
    };

    // The start: the camera shows the clear hole first, then hands the player its fire.
    std::unordered_set<std::string> seen;
    Node root;
    {
        Playthrough play(stage, stageID, makeRun);
        result.lint = LintWorld(play.world());
        if (!play.player()) return result;
        // Shots already made are played first; the search starts where the last of them settles.
        const long long made = options.after.empty() ? 0 : options.after.back().frame;
        play.SetScript(ScriptOf(options.after));
        root.shots = options.after;
        const long long from = std::max(made, options.fromFrame - 1);
        while (play.frame() < from + 1200 && (play.frame() <= from || !play.Quiet()) && play.player() &&
               !play.player()->isInvulnerable)
            play.Step();
        if (!play.player()) return result;  // those shots lose the stage
        if (play.player()->isInvulnerable) {
            result.outcome = SolveResult::Outcome::Solved;
            result.shots = options.after;
            result.clearFrame = play.frame();
            return result;
        }
        root.frame = play.frame();
        seen.insert(play.Key());
        // Enemies may be under way from the first frame on: the first shot also tries waiting for them.
        root.moving = true;
    }
    std::vector<Node> depth = {root};
    for (int shots = 1; shots <= options.maxShots && !depth.empty(); ++shots) {
        result.depthSearched = shots;
        std::vector<Node> next;
        // A node's outcomes, taken in the order of the search whichever way they were played.
        auto take = [&](const Node& node, const std::vector<Outcome>& outcomes) {
            for (const Outcome& o : outcomes) {
                ++result.simulations;
                Node child = node;
                child.shots.push_back({o.shotFrame, o.aim});
                if (o.trial.kind == Trial::Cleared) {
                    result.outcome = SolveResult::Outcome::Solved;
                    result.shots = child.shots;
                    result.clearFrame = o.trial.frame;
                    return true;
                }
                if (o.trial.kind != Trial::Settled || !seen.insert(o.trial.key).second) continue;
                child.frame = o.trial.frame;
                child.moving = o.trial.moving;
                next.push_back(std::move(child));
            }
            return false;
        };
        size_t taken = 0;
        bool solved = false;
        if (static_cast<int>(depth.size()) < options.workers) {
            // Few nodes: their candidates are shared out among the workers.
            for (; taken < depth.size() && !solved && !outOfBudget(); ++taken)
                solved = take(depth[taken], ExpandNode(stage, stageID, makeRun, depth[taken], options.workers));
        } else {
            // Many nodes: each worker expands whole nodes, prefix, sweep and candidates.
            taken = RunForked(
                depth.size(), options.workers,
                [&](size_t i) {
                    return EncodeOutcomes(ExpandNode(stage, stageID, makeRun, depth[i], options.workers > 0 ? 1 : 0));
                },
                [&](size_t i, const std::string& text) { return solved = take(depth[i], DecodeOutcomes(text)); },
                [&] { return outOfBudget(); });
        }
        result.states = static_cast<long long>(seen.size());
        if (solved) {
            result.seconds = elapsed();
            if (const StageCodeData* stages = stageID && options.after.empty() ? LoadStageCodeData() : nullptr)
                if (std::string line = LintShots(stageID, shots, *stages); !line.empty()) result.lint.push_back(line);
            return result;
        }
        if (taken < depth.size()) {
            result.outcome = SolveResult::Outcome::TimedOut;
            result.seconds = elapsed();
            return result;
        }
        depth = std::move(next);
    }
    result.seconds = elapsed();
    return result;
}

bool PlayerQuiet(engine::World& world) {
    engine::GameObject* o = world.FindWithTag(tags::kPlayer);
    const Player* p = o && !o->IsDestroying() ? o->GetComponent<Player>() : nullptr;
    if (!p || p->isShifting || !p->canFire || world.time.timeScale != 1) return false;
    if (engine::Camera* camera = world.mainCamera())
        if (auto* mover = camera->gameObject().GetComponent<MoveCamera>())
            if (mover->GetStats() != CameraState::Stay) return false;
    bool bullet = false;
    world.Walk([&](const engine::GameObject& b) {
        if (b.GetComponent<ShiftBullet>() && !b.IsDestroying()) bullet = true;
        return !bullet;
    });
    return !bullet && world.time.time > 0.5;
}

std::string SolutionStageChecksum(const std::string& script) {
    const size_t at = script.find(kStageLine);
    if (at == std::string::npos) return "";
    const size_t start = at + std::strlen(kStageLine);
    return script.substr(start, script.find_first_of("\r\n", start) - start);
}

std::string ScriptOfShots(const std::vector<SolveShot>& shots) {
    std::string text;
    for (auto& s : shots) text += TapLine(s.frame, s.aim);
    return text;
}

std::vector<SolveShot> ShotsOfScript(const std::string& script) {
    std::vector<SolveShot> shots;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        SolveShot shot;
        std::string verb;
        if (fields >> shot.frame >> verb >> shot.aim.x >> shot.aim.y && verb == "tapw") shots.push_back(shot);
    }
    return shots;
}

std::string SolutionScript(const SolveResult& result, const std::string& stageName, const std::string* stageCode) {
    std::string text = "# " + stageName + ": cleared in " + std::to_string(result.shots.size()) +
                       " shots (found by swapshot --solve)\n";
    if (stageCode) text += std::string(kStageLine) + StageCodeChecksum(*stageCode) + "\n";
    text += ScriptOf(result.shots);
    // The clear hole opens "Clear" after its delay at half speed; the run ends once it is on.
    text += std::to_string(result.clearFrame + 240) + " quit\n";
    return text;
}

}  // namespace swapshot
