#include "app/solver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "app/input_script.h"
#include "app/options.h"
#include "app/session.h"
#include "camera/move_camera.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/run_state.h"
#include "engine/random.h"
#include "engine/world.h"
#include "objects/player.h"
#include "objects/shift_bullet.h"
#include "objects/stage_object.h"
#include "play/clear_hole.h"
#include "stagecode/data_manager.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr long long kLastFrame = 36000;  // the headless runner's own limit
constexpr long long kShotCap = 900;      // frames a shot may take to settle
constexpr int kStillFrames = 10;         // a settled world holds still this long
constexpr int kMovingFrames = 20;        // or, with something always moving, this long after the shift
constexpr float kTolerance = 0.25f;      // positions closer than this are the same state
constexpr int kFanDirections = 24;
constexpr float kFanReach = 10;
const long long kWaits[] = {0, 30, 60, 120};  // frames to wait before a shot, when enemies move

/// A world played from the stage's start with scripted taps, stepped as the headless runner steps it.
class Playthrough {
public:
    Playthrough(const TextResource& stage, int stageID) {
        // Everything the game keeps for a whole run starts over, as in a fresh process.
        engine::Random::Seed(20261223u);
        engine::ResetRunState();
        engine::Log::Clear();
        if (stageID)
            DataManager::SetPlayStageData(stageID);
        else
            DataManager::SetPlayStagecodeTextDirect(stage);
        session_ = std::make_unique<Session>(Options{}, std::string());
        world().LoadSceneNow("DecodeStage");
    }

    engine::World& world() { return session_->world(); }
    long long frame() const { return frame_; }

    /// Taps from now on: the script's own text, read by the same reader `--input` uses.
    void SetScript(const std::string& text) {
        std::string error;
        script_ = InputScript();
        script_.Parse(text, "solver", error);
    }

    void Step() {
        ++frame_;
        engine::World& w = world();
        w.input.BeginFrame();
        script_.Apply(frame_, w);
        engine::Audio::Advance(kFrame);
        w.Update(static_cast<float>(kFrame));
        w.GUI();
        w.EndFrame();
    }

    Player* player() {
        engine::GameObject* o = world().FindWithTag("Player");
        if (!o || o->IsDestroying()) return nullptr;
        return o->GetComponent<Player>();
    }

    /// The player may fire and nothing of a shift is under way.
    bool Quiet() {
        Player* p = player();
        if (!p || p->isShifting || !p->canFire || world().time.timeScale != 1) return false;
        if (engine::Camera* camera = world().mainCamera())
            if (auto* mover = camera->gameObject().GetComponent<MoveCamera>())
                if (mover->GetStats() != CameraState::Stay) return false;
        bool bullet = false;
        world().Walk([&](const engine::GameObject& o) {
            if (o.GetComponent<ShiftBullet>() && !o.IsDestroying()) bullet = true;
            return !bullet;
        });
        return !bullet && world().time.time > 0.5;
    }

    /// The placed objects that are on, each by name and position on the tolerance grid.
    std::string Key() {
        std::ostringstream key;
        world().Walk([&](const engine::GameObject& o) {
            if (!o.activeInHierarchy()) return false;
            const auto* so = o.GetComponent<StageObject>();
            if (so && so->sotype != SOType::ShiftBullet && !o.IsDestroying()) {
                const engine::Vec3 p = o.position();
                key << o.name << ' ' << std::lround(p.x / kTolerance) << ' ' << std::lround(p.y / kTolerance) << ';';
            }
            return true;
        });
        return key.str();
    }

private:
    std::unique_ptr<Session> session_;
    InputScript script_;
    long long frame_ = 0;
};

std::string TapLine(long long frame, engine::Vec2 aim) {
    char line[96];
    std::snprintf(line, sizeof line, "%lld tapw %.3f %.3f\n", frame, static_cast<double>(aim.x),
                  static_cast<double>(aim.y));
    return line;
}

std::string ScriptOf(const std::vector<SolveShot>& shots) {
    std::string text;
    for (auto& s : shots) text += TapLine(s.frame, s.aim);
    return text;
}

/// A settled state of the search: the shots that lead to it and the frame it settled on.
struct Node {
    std::vector<SolveShot> shots;
    long long frame = 0;
    bool moving = false;
};

struct Candidate {
    long long wait = 0;
    engine::Vec2 aim;
};

/// What one candidate shot came to.
struct Trial {
    enum Kind { Settled = 0, Cleared = 1, Died = 2, Unsettled = 3 } kind = Died;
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
        if (f <= shotFrame + 1) continue;
        if (!play.Quiet()) {
            still = 0;
            quietSince = -1;
            last.clear();
            continue;
        }
        if (quietSince < 0) quietSince = f;
        std::string key = play.Key();
        still = key == last ? still + 1 : 0;
        last = std::move(key);
        if (still >= kStillFrames || f - quietSince >= kMovingFrames) {
            trial.kind = Trial::Settled;
            trial.frame = f;
            trial.moving = still < kStillFrames;
            trial.key = last;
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

/// Plays each candidate from the node's world in a forked copy of this process: the copy carries the whole
/// world (physics included) and every process-wide service, so worlds never share anything. At most
/// `workers` copies run at once; the results come back in candidate order whatever finishes first.
std::vector<Trial> PlayCandidates(Playthrough& play, const std::vector<Candidate>& candidates, int workers) {
    std::vector<Trial> trials(candidates.size());
    struct Running {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::deque<Running> running;
    auto collect = [&] {
        Running r = running.front();
        running.pop_front();
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(r.fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        close(r.fd);
        int status = 0;
        waitpid(r.pid, &status, 0);
        trials[r.index] = Decode(text);
    };
    std::fflush(nullptr);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (static_cast<int>(running.size()) >= std::max(1, workers)) collect();
        int fds[2];
        pid_t pid = -1;
        if (pipe(fds) == 0) pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const Trial t = PlayShot(play, play.frame() + 1 + candidates[i].wait, candidates[i].aim);
            const std::string text = Encode(t);
            for (size_t done = 0; done < text.size();) {
                const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            _exit(0);
        }
        if (pid < 0) {
            // No process to spare: this one plays the shot itself, on a fresh copy of the node's world
            // would be needed; the candidate is counted as lost instead.
            trials[i] = Trial{};
            continue;
        }
        close(fds[1]);
        running.push_back({pid, fds[0], i});
    }
    while (!running.empty()) collect();
    return trials;
}

bool HasBankDevices(engine::World& world) {
    bool found = false;
    world.Walk([&](const engine::GameObject& o) {
        if (const auto* so = o.GetComponent<StageObject>(); so && o.activeInHierarchy())
            found = so->sotype == SOType::ReflectionWall || so->sotype == SOType::TeleportWall ||
                    so->sotype == SOType::DimentionCrack;
        return !found;
    });
    return found;
}

std::vector<Candidate> CandidatesOf(Playthrough& play, bool moving) {
    std::vector<engine::Vec2> aims;
    play.world().Walk([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if ((o.tag == "ShiftableEnemy" || o.tag == "ShiftableItem") && !o.IsDestroying()) {
            const engine::Vec3 p = o.position();
            aims.push_back({p.x, p.y});
        }
        return true;
    });
    if (HasBankDevices(play.world()))
        if (engine::GameObject* player = play.world().FindWithTag("Player")) {
            const engine::Vec3 from = player->position();
            for (int i = 0; i < kFanDirections; ++i) {
                const float angle = 6.2831853f * static_cast<float>(i) / kFanDirections;
                aims.push_back({from.x + kFanReach * std::cos(angle), from.y + kFanReach * std::sin(angle)});
            }
        }
    std::vector<Candidate> out;
    for (long long wait : kWaits) {
        if (wait && !moving) break;
        for (auto aim : aims) out.push_back({wait, aim});
    }
    return out;
}

void Lint(Playthrough& play, int stageID, SolveResult& result) {
    engine::World& world = play.world();
    if (!world.FindWithTag("Player")) result.lint.push_back("the stage has no player");
    bool hole = false;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    bool walls = false;
    world.Walk([&](const engine::GameObject& o) {
        if (o.GetComponent<ClearHole>()) hole = true;
        if (const auto* so = o.GetComponent<StageObject>(); so && so->sotype == SOType::Wall) {
            const engine::Vec3 p = o.position();
            walls = true;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        return true;
    });
    if (!hole) result.lint.push_back("the stage has no clear hole");
    if (walls)
        world.Walk([&](const engine::GameObject& o) {
            const auto* so = o.GetComponent<StageObject>();
            if (!so || so->sotype == SOType::Wall || !o.activeInHierarchy()) return true;
            const engine::Vec3 p = o.position();
            if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) {
                char line[160];
                std::snprintf(line, sizeof line, "%s at (%.2f, %.2f) lies outside every wall", o.name.c_str(),
                              static_cast<double>(p.x), static_cast<double>(p.y));
                result.lint.push_back(line);
            }
            return true;
        });
    (void)stageID;
}

}  // namespace

SolveResult SolveStage(const TextResource& stage, int stageID, const SolveOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    SolveResult result;

    // The start: the camera shows the clear hole first, then hands the player its fire.
    Node root;
    {
        Playthrough play(stage, stageID);
        Lint(play, stageID, result);
        if (!play.player()) return result;
        while (play.frame() < 1200 && !play.Quiet()) play.Step();
        root.frame = play.frame();
        // Enemies may be under way from the first frame on: the first shot also tries waiting for them.
        root.moving = true;
    }
    std::unordered_set<std::string> seen;
    std::vector<Node> depth = {root};
    for (int shots = 1; shots <= options.maxShots && !depth.empty(); ++shots) {
        result.depthSearched = shots;
        std::vector<Node> next;
        for (const Node& node : depth) {
            if (elapsed() > options.seconds) {
                result.outcome = SolveResult::Outcome::TimedOut;
                result.seconds = elapsed();
                return result;
            }
            Playthrough play(stage, stageID);
            play.SetScript(ScriptOf(node.shots));
            while (play.frame() < node.frame) play.Step();
            if (seen.empty()) seen.insert(play.Key());
            const std::vector<Candidate> candidates = CandidatesOf(play, node.moving);
            const std::vector<Trial> trials = PlayCandidates(play, candidates, options.workers);
            result.simulations += static_cast<long long>(candidates.size());
            for (size_t i = 0; i < trials.size(); ++i) {
                const Trial& t = trials[i];
                Node child = node;
                child.shots.push_back({node.frame + 1 + candidates[i].wait, candidates[i].aim});
                if (t.kind == Trial::Cleared) {
                    result.outcome = SolveResult::Outcome::Solved;
                    result.shots = child.shots;
                    result.clearFrame = t.frame;
                    result.states = static_cast<long long>(seen.size());
                    result.seconds = elapsed();
                    if (stageID % 10 == 5 && shots == 1)
                        result.lint.push_back("a boss stage (the last of its set) cleared in 1 shot");
                    return result;
                }
                if (t.kind != Trial::Settled || !seen.insert(t.key).second) continue;
                child.frame = t.frame;
                child.moving = t.moving;
                next.push_back(std::move(child));
            }
        }
        result.states = static_cast<long long>(seen.size());
        depth = std::move(next);
    }
    result.seconds = elapsed();
    return result;
}

std::string SolutionScript(const SolveResult& result, const std::string& stageName) {
    std::string text = "# " + stageName + ": cleared in " + std::to_string(result.shots.size()) +
                       " shots (found by swapshot --solve)\n";
    text += ScriptOf(result.shots);
    // The clear hole opens "Clear" after its delay at half speed; the run ends once it is on.
    text += std::to_string(result.clearFrame + 240) + " quit\n";
    return text;
}

}  // namespace swapshot
