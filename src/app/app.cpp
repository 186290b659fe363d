#include "app/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/frame_loop.h"
#include "app/game_components.h"
#include "app/input_script.h"
#include "app/options.h"
#include "app/session.h"
#include "app/solve_command.h"
#include "app/startup_code.h"
#include "app/step_frame.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sdl_library.h"
#include "engine/shared_library.h"
#include "engine/svg.h"
#include "engine/text_file.h"
#include "engine/world.h"
#include "objects/stage_object.h"
#include "play/main.h"
#include "play/palette.h"
#include "play/stage_record.h"
#include "play/timer.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"
#include "tools/daily_stage.h"
#include "tools/hint_guide.h"
#include "tools/saved_stage_solver.h"

namespace swapshot {

namespace {

// A variable that is set but empty counts as unset, so XDG_DATA_HOME="" falls through to HOME.
// With neither, the folder is relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/swapshot";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/swapshot";
    return "swapshot-data";
}

// Why a file could not be written at `path` (without creating it), or "" when it can.
std::string CannotWrite(const std::string& path) {
    namespace fs = std::filesystem;
    // The error_code overloads do not throw: a query that fails counts as false and the next check
    // decides.
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return "is a directory";
    if (fs::exists(target, ec))
        return access(path.c_str(), W_OK) == 0 ? "" : "cannot be written: " + std::string(std::strerror(errno));
    // A bare name such as "out.png" has an empty parent path, which is no directory, so "." stands
    // in for it.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return "its folder " + folder.string() + " does not exist";
    if (access(folder.c_str(), W_OK) != 0) return "its folder " + folder.string() + " cannot be written";
    return "";
}

// Returns the exit code so that callers can print and leave in one statement. It is 2, which tells
// a bad request or an unwritable solution from the 1 of a search without a solution or a session
// that failed to open its window or write its outputs.
int StartupError(const std::string& message) {
    std::cerr << "swapshot: " << message << "\n";
    return 2;
}

// SDL2_image's PNG writer. The desktop build opens the library the first time a screenshot is saved, so a run
// without one never loads it nor the image codecs it brings; the web build links it. Null when it cannot be
// loaded (said once on stderr).
decltype(&IMG_SavePNG) PngWriter() {
#ifdef __EMSCRIPTEN__
    return &IMG_SavePNG;
#else
    // The static initialiser runs once, on the first call, and a failure is remembered as null:
    // later calls neither try again nor repeat the message.
    static const auto writer = [] {
        decltype(&IMG_SavePNG) savePng = nullptr;
        engine::SharedLibrary library(SWAPSHOT_IMAGE_LIBRARY);
        library.Bind(savePng, "IMG_SavePNG");
        if (!library.ok()) std::cerr << "swapshot: cannot load the PNG writer (" << library.error() << ")\n";
        return library.ok() ? savePng : nullptr;
    }();
    return writer;
#endif
}

// The last frame at `path`: a PNG, or the frame's shapes as an SVG when the name ends in ".svg". `pause`
// draws the pause panel's control over it (null: none, as on the icon).
bool SaveScreenshot(engine::World& world, const PausePanel* pause, const std::string& path, int width, int height) {
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
        world.screenWidth = width;
        world.screenHeight = height;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << engine::ShapesAsSvg(world, width, height);
        return static_cast<bool>(file.flush());
    }
    const auto savePng = PngWriter();
    if (!savePng) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bool ok = false;
    if (renderer) {
        {
            engine::Canvas canvas(renderer, width, height);
            DrawFrame(world, canvas, width, height, pause);
            SDL_RenderPresent(renderer);
        }
        ok = savePng(surface, path.c_str()) == 0;
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return ok;
}

// The problems the builder finds in a stage code, as one sentence ("" when it builds).
std::string StageRefusal(const TextResource& stage) {
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    if (!catalogue) return "the object catalogue Data/StageObjectData cannot be read";
    const std::vector<std::string> problems = BuildProblems(*catalogue, stage);
    if (problems.empty()) return "";
    return "the stage builder refuses it (" + problems.front() +
           (problems.size() > 1 ? "; " + std::to_string(problems.size() - 1) + " more" : "") + ")";
}

// --share-code FILE: the file's stage code as a share code on stdout.
int PrintShareCode(const std::string& path) {
    TextResource stage{path, ""};
    if (const std::string problem = engine::ReadTextFile(path, stage.text); !problem.empty())
        return StartupError("--share-code " + path + ": the stage file " + problem);
    if (stage.text.size() > ShareCode::kMaxStageBytes)
        return StartupError("--share-code " + path + ": the stage is too large for a share code (at most " +
                            std::to_string(ShareCode::kMaxStageBytes) + " bytes)");
    if (const std::string refused = StageRefusal(stage); !refused.empty())
        return StartupError("--share-code " + path + ": " + refused);
    std::cout << ShareCode::Encode(stage.text) << "\n";
    return std::cout ? 0 : 1;
}

// A share code (or a link holding one) given on the command line, decoded and checked by the builder.
bool ReadShareCode(const std::string& given, TextResource& stage, std::string& error) {
    stage = {"share code", ""};
    if (!ShareCode::Decode(ShareCode::FromPasted(given), stage.text, error)) return false;
    error = StageRefusal(stage);
    return error.empty();
}

}  // namespace

void DrawFrame(engine::World& world, engine::Canvas& canvas, int width, int height, const PausePanel* pause) {
    ApplyPalette();
    canvas.SetSize(width, height);
    world.screenWidth = width;
    world.screenHeight = height;
    world.Render(canvas);
    if (pause) pause->Render(canvas, world);
}

void StepFrame(engine::World& world, double seconds, double audioSeconds, engine::Canvas* canvas, int width, int height,
               PausePanel* pause) {
    // A paused application keeps drawing but does not step; nor does the world under the pause panel.
    const bool step = pause ? pause->Step(world) : true;
    if (step && !world.applicationPaused()) {
        engine::Audio::Advance(audioSeconds);
        world.Update(static_cast<float>(seconds));
    }
    // The GUI pass builds the frame's Dear ImGui draw lists, which the render then draws over the world.
    world.GUI();
    if (canvas) DrawFrame(world, *canvas, width, height, pause);
    world.EndFrame();
}

int RunApp(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) return StartupError(error);
    if (options.today) SetToday(options.today);
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "swapshot " << SWAPSHOT_VERSION << "\n";
        return 0;
    }
    engine::Log::SetEcho(options.log);
    engine::Resources::SetRoot(options.assets.empty() ? engine::Resources::DefaultRoot() : options.assets);
    RegisterGameComponents();
    if (!CheckAssets(error)) return StartupError(error);
    ReleaseCheckCode();

    InputScript script;
    if (!options.input.empty() && !script.Load(options.input, error)) return StartupError(error);
    if (options.stage) {
        const StageCodeData* catalogue = LoadStageCodeData();
        if (!catalogue || !catalogue->StageCode(*options.stage))
            return StartupError("--stage " + std::to_string(*options.stage) +
                                ": the stage catalogue has no such stage");
    }
    if (!options.scene.empty()) {
        engine::LoadError sceneError;
        if (!engine::LoadSceneFile(options.scene, &sceneError))
            return StartupError("--scene " + options.scene + ": no such scene (" + sceneError.ToString() + ")");
    }
    TextResource stageFile;
    if (!options.stageFile.empty()) {
        stageFile.name = options.stageFile;
        if (const std::string problem = engine::ReadTextFile(options.stageFile, stageFile.text); !problem.empty())
            return StartupError("--stage-file " + options.stageFile + ": the stage file " + problem);
    }
    if (!options.shareCodeFile.empty()) return PrintShareCode(options.shareCodeFile);
    if (!options.stageCode.empty() && !ReadShareCode(options.stageCode, stageFile, error))
        return StartupError("--stage-code: " + error);
    for (const auto& [option, path] : {std::pair{"--dump", options.dump}, std::pair{"--screenshot", options.screenshot},
                                       std::pair{"--icon", options.icon},
                                       std::pair{"--frame-times", options.frameTimes}, std::pair{"--out", options.out}})
        if (!path.empty() && path != "-")
            if (const std::string problem = CannotWrite(path); !problem.empty())
                return StartupError(std::string(option) + " " + path + ": " + problem);

    if (options.generate) return RunGenerate(options);
    if (options.solve) return RunSolve(options, stageFile);

    // Stores: nothing is written until the game itself writes.
    const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    engine::Prefs().Open(dataDir);
    // A save (a death's count, a clear's progress) never holds up the frame that makes it.
    engine::Prefs().SaveInBackground(true);
    // Saving off: nothing of the data folder is written, events included.
    if (engine::Prefs().SavingOff())
        engine::AnalyticsService().OpenInMemory();
    else
        engine::AnalyticsService().Open(dataDir);
    // Nor does a clear's event (or its replays, below) hold up the clear's frame.
    engine::AnalyticsService().WriteInBackground(true);
    for (const char* folder : {"replays", "Data/StageData"}) engine::Prefs().RemoveLeftoverTemporaries(folder);

    auto session = std::make_shared<Session>(options, dataDir);
    if (options.stage) DataManager::SetPlayStageData(*options.stage);
    if (!options.stageFile.empty() || !options.stageCode.empty()) DataManager::SetPlayStagecodeTextDirect(stageFile);

    if (options.headless) return session->RunHeadless(std::move(script));
    return session->RunWindow(std::move(script));
}

// ---- Session ----

Session::Session(const Options& options, std::string dataDir) : options_(options), dataDir_(std::move(dataDir)) {
    // Checked as writable at start-up, like the dump.
    if (!options.frameTimes.empty()) frameTimes_.Open(options.frameTimes);
    PrepareGameWorld(world_);
    world_.screenWidth = options.width;
    world_.screenHeight = options.height;
    Main::SetDebugControls(options.debug);
    SavedStageSolver::program = "/proc/self/exe";  // this game, for the stage select's solves of saved stages
    recorder_.WriteInBackground(true);
    StageRecord::SetClearListener(
        [this](int stageID, const StageClear& clear) { recorder_.WriteClear(stageID, clear, dataDir_); });
}

Session::~Session() { StageRecord::SetClearListener(nullptr); }

void Session::LoadFirstScene() {
    world_.LoadSceneNow(FirstScene());
    if (options_.debug) {
        // The debug pause lives for the whole run, whatever scene is on.
        engine::GameObject* debug = world_.CreateObject("DebugControls");
        debug->DontDestroyOnLoad();
        debug->AddComponent<Timer>();
    }
}

std::string Session::FirstScene() const {
    if (!options_.scene.empty()) return options_.scene;
    if (options_.stage || !options_.stageFile.empty() || !options_.stageCode.empty()) return "DecodeStage";
    return world_.buildOrder().empty() ? "DecodeStage" : world_.buildOrder().front();
}

bool Session::Finish() {
    if (finished_) return true;
    finished_ = true;
    bool written = true;
    engine::Prefs().Flush();
    engine::AnalyticsService().Flush();
    recorder_.Flush();
    if (!frameTimes_.Close()) {
        std::cerr << "swapshot: --frame-times " << options_.frameTimes << ": could not write the frame times\n";
        written = false;
    }
    if (!options_.record.empty() && !recorder_.WriteRun(options_.record, lastFrame_)) {
        std::cerr << "swapshot: --record " << options_.record << ": could not write the recording\n";
        written = false;
    }

    world_.NotifyQuit();
    if (!options_.screenshot.empty() &&
        !SaveScreenshot(world_, &pause_, options_.screenshot, options_.width, options_.height)) {
        std::cerr << "swapshot: --screenshot " << options_.screenshot << ": could not save the screenshot\n";
        written = false;
    }
    if (!options_.icon.empty() && !SaveScreenshot(world_, nullptr, options_.icon, options_.width, options_.height)) {
        std::cerr << "swapshot: --icon " << options_.icon << ": could not save the icon\n";
        written = false;
    }
    if (!options_.dump.empty()) {
        const std::string text = DumpText();
        if (options_.dump == "-") {
            std::cout << text << std::flush;
            if (!std::cout) written = false;
        } else {
            std::ofstream out(options_.dump, std::ios::binary);
            out << text;
            out.close();
            if (!out) {
                std::cerr << "swapshot: --dump " << options_.dump << ": could not write the dump\n";
                written = false;
            }
        }
    }
    return written;
}

// By default the JSON library throws on invalid UTF-8, which would lose the whole dump; the
// replace handler writes a replacement character instead.
std::string Session::DumpText() const {
    // Text from outside (a stage code, a stored name, a path) may hold bytes that are not UTF-8.
    return DumpJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

nlohmann::json Session::DumpJson() const {
    nlohmann::json j;
    j["scene"] = world_.activeSceneName();
    j["frame"] = world_.time.frameCount;
    j["timeScale"] = world_.time.timeScale;
    j["log"] = engine::Log::Lines();
    j["prefs"] = engine::Prefs().ToJson<nlohmann::json>();
    j["events"] = engine::AnalyticsService().Events<nlohmann::json>();
    nlohmann::json loads = nlohmann::json::array();
    for (size_t i = 0; i < world_.scenesLoaded().size(); ++i)
        loads.push_back({{"name", world_.scenesLoaded()[i]}, {"frame", world_.sceneLoadFrames()[i]}});
    j["scenesLoaded"] = std::move(loads);
    nlohmann::json objects = nlohmann::json::array();
    world_.Walk([&](const engine::GameObject& o) {
        nlohmann::json item;
        item["path"] = o.Path();
        item["name"] = o.name;
        item["tag"] = o.tag;
        item["active"] = o.activeSelf();
        item["activeInHierarchy"] = o.activeInHierarchy();
        const engine::Vec3 p = o.position();
        item["x"] = p.x;
        item["y"] = p.y;
        item["rotation"] = o.rotation();
        nlohmann::json types = nlohmann::json::array();
        for (auto& c : o.components()) types.push_back(c->TypeName());
        if (auto* so = o.GetComponent<StageObject>()) item["sotype"] = static_cast<int>(so->sotype);
        item["components"] = types;
        objects.push_back(std::move(item));
        return true;
    });
    j["objects"] = std::move(objects);
    nlohmann::json sounds = nlohmann::json::array();
    for (auto& r : SEPlayer::Requests()) sounds.push_back({{"name", r.name}, {"frame", r.frame}});
    j["sounds"] = std::move(sounds);
    // Stage codes the editor saved in this data folder, by file name.
    nlohmann::json saved = nlohmann::json::object();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_ + "/Data/StageData", ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        std::string text;
        if (engine::ReadTextFile(entry.path().string(), text).empty()) saved[entry.path().filename().string()] = text;
    }
    j["savedStages"] = std::move(saved);
    // The hint on screen: the shot to make and the world point to tap, so that a script can follow it.
    j["hint"] = nullptr;
    if (const HintGuide* guide = HintGuide::In(world_); guide && guide->shown())
        j["hint"] = {{"shot", guide->shown()->number}, {"x", guide->shown()->aim.x}, {"y", guide->shown()->aim.y}};
    j["music"] = {
        {"name", BGMPlayer::CurrentName()}, {"volume", BGMPlayer::GetBGMVolume()}, {"playing", BGMPlayer::IsPlaying()}};
    return j;
}

bool Session::StepHeadless(InputScript& script, long long frame) {
    world_.input.BeginFrame();
    if (!script.Apply(frame, world_)) return false;
    controller_.Apply(world_, pause_.open(), static_cast<float>(options_.dt), options_.debug);
    recorder_.Capture(frame, world_);
    lastFrame_ = frame;
    const auto start = std::chrono::steady_clock::now();
    StepFrame(world_, options_.dt, options_.dt, nullptr, 0, 0, &pause_);
    if (frameTimes_.isOpen()) {
        // No picture: the frame's work, and the time from the end of the last frame to the end of this one.
        const auto end = std::chrono::steady_clock::now();
        const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
        frameTimes_.Add(frame, seconds(end - start), seconds(end - (lastEnd_ ? *lastEnd_ : start)));
        lastEnd_ = end;
    }
    recorder_.AfterFrame(frame, world_, dataDir_);
    return true;
}

int Session::RunHeadless(InputScript script) {
    // Nothing here needs SDL until a picture is saved: SDL and SDL_ttf open then (engine/sdl_library.h).
    engine::SetSdlHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::Audio::Init(true);
    script_ = std::move(script);
    LoadFirstScene();
    recorder_.AfterFrame(0, world_, dataDir_);
    const long long limit = std::min<long long>(options_.frames, 36000);
    auto self = shared_from_this();
    return RunFrames(
        [self, limit, frame = 0LL]() mutable {
            return ++frame <= limit && !self->world_.quitRequested && self->StepHeadless(self->script_, frame);
        },
        [self] {
            const bool written = self->Finish();
            engine::Audio::Shutdown();
            engine::QuitSdl();
            return written ? 0 : 1;
        },
        false);
}

}  // namespace swapshot
