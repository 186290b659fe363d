#include "app/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cerrno>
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
#include "engine/shared_library.h"
#include "engine/svg.h"
#include "engine/text_file.h"
#include "engine/world.h"
#include "objects/stage_object.h"
#include "play/main.h"
#include "play/palette.h"
#include "play/timer.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code_data.h"

namespace swapshot {

namespace {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/swapshot";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/swapshot";
    return "swapshot-data";
}

// Why a file could not be written at `path` (without creating it), or "" when it can.
std::string CannotWrite(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return "is a directory";
    if (fs::exists(target, ec))
        return access(path.c_str(), W_OK) == 0 ? "" : "cannot be written: " + std::string(std::strerror(errno));
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return "its folder " + folder.string() + " does not exist";
    if (access(folder.c_str(), W_OK) != 0) return "its folder " + folder.string() + " cannot be written";
    return "";
}

int StartupError(const std::string& message) {
    std::cerr << "swapshot: " << message << "\n";
    return 2;
}

std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

// Renders the world onto `canvas` at `width` × `height`.
void DrawFrame(engine::World& world, engine::Canvas& canvas, int width, int height) {
    ApplyPalette();
    canvas.SetSize(width, height);
    world.screenWidth = width;
    world.screenHeight = height;
    world.Render(canvas);
}

// SDL2_image's PNG writer. The desktop build opens the library the first time a screenshot is saved, so a run
// without one never loads it nor the image codecs it brings; the web build links it. Null when it cannot be
// loaded (said once on stderr).
decltype(&IMG_SavePNG) PngWriter() {
#ifdef __EMSCRIPTEN__
    return &IMG_SavePNG;
#else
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
            DrawFrame(world, canvas, width, height);
            if (pause) pause->Render(canvas, world);
            SDL_RenderPresent(renderer);
        }
        ok = savePng(surface, path.c_str()) == 0;
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace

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
    if (canvas) {
        DrawFrame(world, *canvas, width, height);
        if (pause) pause->Render(*canvas, world);
    }
    world.EndFrame();
}

int RunApp(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) return StartupError(error);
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
    for (const auto& [option, path] : {std::pair{"--dump", options.dump}, std::pair{"--screenshot", options.screenshot},
                                       std::pair{"--icon", options.icon}})
        if (!path.empty() && path != "-")
            if (const std::string problem = CannotWrite(path); !problem.empty())
                return StartupError(std::string(option) + " " + path + ": " + problem);

    if (options.solve) return RunSolve(options, stageFile);

    // Stores: nothing is written until the game itself writes.
    const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    engine::Prefs().Open(dataDir);
    engine::AnalyticsService().Open(dataDir);

    auto session = std::make_shared<Session>(options, dataDir);
    if (options.stage) DataManager::SetPlayStageData(*options.stage);
    if (!options.stageFile.empty()) DataManager::SetPlayStagecodeTextDirect(stageFile);

    if (options.headless) return session->RunHeadless(std::move(script));
    return session->RunWindow(std::move(script));
}

// ---- Session ----

Session::Session(const Options& options, std::string dataDir) : options_(options), dataDir_(std::move(dataDir)) {
    PrepareGameWorld(world_);
    world_.screenWidth = options.width;
    world_.screenHeight = options.height;
    Main::SetDebugControls(options.debug);
}

Session::~Session() = default;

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
    if (options_.stage || !options_.stageFile.empty()) return "DecodeStage";
    return world_.buildOrder().empty() ? "DecodeStage" : world_.buildOrder().front();
}

bool Session::Finish() {
    if (finished_) return true;
    finished_ = true;
    bool written = true;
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
        std::ifstream in(entry.path(), std::ios::binary);
        saved[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    j["savedStages"] = std::move(saved);
    j["music"] = {
        {"name", BGMPlayer::CurrentName()}, {"volume", BGMPlayer::GetBGMVolume()}, {"playing", BGMPlayer::IsPlaying()}};
    return j;
}

bool Session::StepHeadless(InputScript& script, long long frame) {
    world_.input.BeginFrame();
    if (!script.Apply(frame, world_)) return false;
    recorder_.Capture(frame, world_);
    lastFrame_ = frame;
    StepFrame(world_, options_.dt, options_.dt, nullptr, 0, 0, &pause_);
    recorder_.AfterFrame(frame, world_, dataDir_);
    return true;
}

int Session::RunHeadless(InputScript script) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(0);
    TTF_Init();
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
            TTF_Quit();
            SDL_Quit();
            return written ? 0 : 1;
        },
        false);
}

struct Session::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::Canvas> canvas;
    Uint64 frequency = 0;
    Uint64 last = 0;
    bool running = true;
    bool fullscreen = false;
    long long loopFrame = 0;
};

int Session::RunWindow(InputScript script) {
    script_ = std::move(script);
    // Sound is Audio::Init's own to open: with no usable driver it falls back to the dummy one, then to silence,
    // and the window opens either way.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "swapshot: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    TTF_Init();
    SDL_Window* window = SDL_CreateWindow("swapshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                          options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "swapshot: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::cerr << "swapshot: cannot draw into the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_StartTextInput();
    engine::Audio::Init(false);
    int width = options_.width, height = options_.height;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    world_.screenWidth = width;
    world_.screenHeight = height;
    window_ = std::make_unique<Window>();
    window_->window = window;
    window_->renderer = renderer;
    window_->canvas = std::make_unique<engine::Canvas>(renderer, width, height);
    engine::Gui::AttachWindow(window);
    LoadFirstScene();
    recorder_.AfterFrame(0, world_, dataDir_);

    window_->frequency = SDL_GetPerformanceFrequency();
    window_->last = SDL_GetPerformanceCounter();
    auto self = shared_from_this();
    return RunFrames([self] { return self->WindowFrame(); }, [self] { return self->CloseWindow(); }, true);
}

bool Session::WindowFrame() {
    Window& w = *window_;
    if (!w.running || world_.quitRequested) return false;
    SDL_Window* window = w.window;
    SDL_Renderer* renderer = w.renderer;
    int width = 0, height = 0;
    world_.input.BeginFrame();
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const float sx = static_cast<float>(width) / static_cast<float>(std::max(1, windowW));
    const float sy = static_cast<float>(height) / static_cast<float>(std::max(1, windowH));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                w.running = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    world_.input.Press({event.button.x * sx, event.button.y * sy});
                else if (event.button.button == SDL_BUTTON_RIGHT)
                    world_.input.RightPress({event.button.x * sx, event.button.y * sy});
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    world_.input.Release({event.button.x * sx, event.button.y * sy});
                else if (event.button.button == SDL_BUTTON_RIGHT)
                    world_.input.RightRelease({event.button.x * sx, event.button.y * sy});
                break;
            case SDL_MOUSEWHEEL:
                world_.input.wheel += event.wheel.preciseY;
                break;
            case SDL_MOUSEMOTION:
                world_.input.Drag({event.motion.x * sx, event.motion.y * sy});
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                    w.fullscreen = !w.fullscreen;
                    SDL_SetWindowFullscreen(window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                }
                if (!event.key.repeat) world_.input.KeyDown(KeyName(event.key.keysym.sym));
                break;
            case SDL_KEYUP:
                world_.input.KeyUp(KeyName(event.key.keysym.sym));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Two fingers look around like the right button; the first finger's press is dropped, so
                // it never becomes a shot.
                const int fingers = SDL_GetNumTouchFingers(event.tfinger.touchId);
                const engine::Vec2 at{event.tfinger.x * static_cast<float>(width),
                                      event.tfinger.y * static_cast<float>(height)};
                if (event.type == SDL_FINGERDOWN && fingers >= 2 && !world_.input.twoFingers) {
                    world_.input.SecondFingerDown(at);
                } else if (event.type == SDL_FINGERMOTION && world_.input.twoFingers) {
                    // Each finger's motion counts by its share, so the view follows their middle.
                    world_.input.rightDelta += engine::Vec2{event.tfinger.dx * static_cast<float>(width),
                                                            event.tfinger.dy * static_cast<float>(height)} *
                                               (1.0f / static_cast<float>(fingers));
                } else if (event.type == SDL_FINGERUP && fingers <= 2) {
                    world_.input.SecondFingerUp();
                }
                break;
            }
            case SDL_TEXTINPUT:
                world_.input.text += event.text.text;
                break;
            case SDL_TEXTEDITING:
                world_.input.composition = event.edit.text;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    world_.SetApplicationPaused(true);
                    engine::Audio::SetMuted(true);
                    pause_.Open(world_);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    world_.SetApplicationPaused(false);
                    engine::Audio::SetMuted(false);
                }
                break;
            default:
                break;
        }
    }
    SDL_GetRendererOutputSize(renderer, &width, &height);
    world_.screenWidth = width;
    world_.screenHeight = height;
    ++w.loopFrame;
    if (!script_.Apply(w.loopFrame, world_)) return false;
    recorder_.Capture(w.loopFrame, world_);
    lastFrame_ = w.loopFrame;

    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - w.last) / static_cast<double>(w.frequency);
    w.last = now;
    // A stalled frame moves the audio clock by a quarter second at most.
    StepFrame(world_, elapsed, std::min(elapsed, 0.25), w.canvas.get(), width, height, &pause_);
    if (pause_.TakeFullScreenRequest()) {
        w.fullscreen = !w.fullscreen;
        SDL_SetWindowFullscreen(window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    SDL_RenderPresent(renderer);
    recorder_.AfterFrame(w.loopFrame, world_, dataDir_);

#ifndef __EMSCRIPTEN__
    // Pace to 60 Hz when the display does not (no vsync, or a software renderer); a page is paced by its display.
    const double frameSeconds = 1.0 / 60.0;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(w.frequency);
    if (spent < frameSeconds) SDL_Delay(static_cast<Uint32>((frameSeconds - spent) * 1000.0));
#endif
    return true;
}

int Session::CloseWindow() {
    const bool written = Finish();
    engine::Audio::Shutdown();
    engine::Gui::DetachWindow();
    window_->canvas.reset();
    SDL_DestroyRenderer(window_->renderer);
    SDL_DestroyWindow(window_->window);
    window_.reset();
    TTF_Quit();
    SDL_Quit();
    return written ? 0 : 1;
}

}  // namespace swapshot
