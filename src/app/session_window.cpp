// The window loop: a window and its renderer, each frame's events, size, script, step, picture and pacing.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "app/frame_loop.h"
#include "app/frame_pacing.h"
#include "app/session.h"
#include "app/step_frame.h"
#include "app/window_placement.h"
#include "engine/audio.h"
#include "engine/gui.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/page.h"
#include "engine/render.h"

namespace swapshot {

namespace {

std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

double Seconds(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

#ifndef __EMSCRIPTEN__
// Whether the renderer's presents wait for the display: three blank presents take at least two refresh periods
// then. A renderer may claim vsync and return at once (no vblank, as under a virtual display). A page is paced
// by the browser.
bool PresentsWaitForTheDisplay(SDL_Renderer* renderer, double period) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) return false;
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int i = 0; i < 3; ++i) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    return Seconds(start, SDL_GetPerformanceCounter()) > 1.5 * period;
}
#endif

// Losing the focus (or being covered by the page) pauses and opens the pause panel; getting it back lets the
// world go on, the panel staying open.
void SetFocused(engine::World& world, PausePanel& pause, bool focused) {
    world.SetApplicationPaused(!focused);
    engine::Audio::SetMuted(!focused);
    if (!focused) pause.Open(world);
}

}  // namespace

struct Session::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::Canvas> canvas;
    int width = 0, height = 0;     // the renderer's output, in pixels
    float scaleX = 1, scaleY = 1;  // output pixels per window coordinate of the mouse
    Uint64 frameStart = 0;         // when this frame began
    Uint64 lastPresent = 0;        // when the last frame's picture was shown
    bool running = true;
    bool fullscreen = false;
    long long loopFrame = 0;
    bool held = false;     // the page held the game still last frame
    bool covered = false;  // the page covers the game
    // Pacing: none when the display's vsync paces the presents, nor in a page (its display paces it).
    std::unique_ptr<FramePacer> pacer;
    bool vsync = false;

    void ToggleFullscreen() {
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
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
#ifdef __EMSCRIPTEN__
    WindowPlacement placement;  // the page's canvas is the window
    placement.width = options_.width;
    placement.height = options_.height;
#else
    const WindowPlacement placement = LoadWindowPlacement(options_.width, options_.height, options_.sizeGiven);
#endif
    SDL_Window* window =
        SDL_CreateWindow("swapshot", placement.placed ? placement.x : static_cast<int>(SDL_WINDOWPOS_CENTERED),
                         placement.placed ? placement.y : static_cast<int>(SDL_WINDOWPOS_CENTERED), placement.width,
                         placement.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    window_ = std::make_unique<Window>();
    Window& w = *window_;
    SDL_StartTextInput();
    // Controllers are a bonus: without the subsystem the game plays by pointer and keys as before. The mappings
    // are SDL's own database; each controller present or plugged in later arrives as an "added" event.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::Write(std::string("No game controllers: ") + SDL_GetError());
    engine::Audio::Init(false);
    w.window = window;
    w.renderer = renderer;
    if (placement.fullscreen) w.ToggleFullscreen();
    w.pacer = std::make_unique<FramePacer>(DisplayPeriod(SDL_GetWindowDisplayIndex(window)));
#ifndef __EMSCRIPTEN__
    w.vsync = PresentsWaitForTheDisplay(renderer, w.pacer->period());
#endif
    FollowWindowSize();
    w.canvas = std::make_unique<engine::Canvas>(renderer, w.width, w.height);
    engine::Gui::AttachWindow(window);
    // What the first frame would otherwise make: the GUI's font texture, the driver's shaders for what the first
    // scene draws, its fonts and texts, the first present.
    engine::Gui::Prepare(*w.canvas);
    LoadFirstScene();
    w.canvas->Rehearse(static_cast<float>(w.height) / 24.0f, [&] {
        engine::LineRenderer::Rehearse(*w.canvas);
        DrawFrame(world_, *w.canvas, w.width, w.height, &pause_);
    });
    SDL_PumpEvents();  // the window's first events (its mapping, focus, keymap) are read now, not in the first frame
    recorder_.AfterFrame(0, world_, dataDir_);

    w.lastPresent = w.frameStart = SDL_GetPerformanceCounter();
    w.pacer->Start();
    auto self = shared_from_this();
    return RunFrames([self] { return self->WindowFrame(); }, [self] { return self->CloseWindow(); }, true);
}

bool Session::WindowFrame() {
    Window& w = *window_;
    if (!w.running || world_.quitRequested) return false;
    // Held behind the page's start cover once the first frame is drawn, the game waits: no time passes, and
    // what arrives meanwhile (the tap that starts play among it) is not the game's input.
    if (w.loopFrame > 0 && engine::PageHoldsGame()) {
        w.held = true;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        w.frameStart = SDL_GetPerformanceCounter();
        return true;
    }
    if (w.held) {
        w.held = false;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double elapsed = Seconds(w.frameStart, start);
    w.frameStart = start;
    world_.input.BeginFrame();
    PollWindowEvents();
    if (const bool covered = engine::PageCoversGame(); covered != w.covered) {
        w.covered = covered;
        SetFocused(world_, pause_, !covered);
    }
    FollowWindowSize();
    if (!PlayScriptFrame(++w.loopFrame)) return false;
    // A stalled frame moves the audio clock by a quarter second at most.
    StepFrame(world_, elapsed, std::min(elapsed, 0.25), w.canvas.get(), w.width, w.height, &pause_);
    if (pause_.TakeFullScreenRequest()) w.ToggleFullscreen();
    SDL_RenderPresent(w.renderer);
    const Uint64 shown = SDL_GetPerformanceCounter();
    if (frameTimes_.isOpen()) frameTimes_.Add(w.loopFrame, Seconds(start, shown), Seconds(w.lastPresent, shown));
    w.lastPresent = shown;
    PaceWindow();
    recorder_.AfterFrame(w.loopFrame, world_, dataDir_);
    return true;
}

void Session::PollWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) TranslateWindowEvent(event);
}

void Session::TranslateWindowEvent(const SDL_Event& event) {
    Window& w = *window_;
    engine::Input& input = world_.input;
    auto pixel = [&](float x, float y) { return engine::Vec2{x * w.scaleX, y * w.scaleY}; };
    switch (event.type) {
        case SDL_QUIT:
            w.running = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                input.Press(pixel(event.button.x, event.button.y));
            else if (event.button.button == SDL_BUTTON_RIGHT)
                input.RightPress(pixel(event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                input.Release(pixel(event.button.x, event.button.y));
            else if (event.button.button == SDL_BUTTON_RIGHT)
                input.RightRelease(pixel(event.button.x, event.button.y));
            break;
        case SDL_MOUSEWHEEL:
            input.wheel += event.wheel.preciseY;
            break;
        case SDL_MOUSEMOTION:
            input.Drag(pixel(event.motion.x, event.motion.y));
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) w.ToggleFullscreen();
            if (!event.key.repeat) input.KeyDown(KeyName(event.key.keysym.sym));
            break;
        case SDL_KEYUP:
            input.KeyUp(KeyName(event.key.keysym.sym));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Two fingers look around like the right button; the first finger's press is dropped, so it never
            // becomes a shot.
            const int fingers = SDL_GetNumTouchFingers(event.tfinger.touchId);
            const float width = static_cast<float>(w.width), height = static_cast<float>(w.height);
            const engine::Vec2 at{event.tfinger.x * width, event.tfinger.y * height};
            if (event.type == SDL_FINGERDOWN && fingers >= 2 && !input.twoFingers) {
                input.SecondFingerDown(at);
            } else if (event.type == SDL_FINGERMOTION && input.twoFingers) {
                // Each finger's motion counts by its share, so the view follows their middle.
                input.rightDelta += engine::Vec2{event.tfinger.dx * width, event.tfinger.dy * height} *
                                    (1.0f / static_cast<float>(fingers));
            } else if (event.type == SDL_FINGERUP && fingers <= 2) {
                input.SecondFingerUp();
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            ControllerEvent(event, input);
            break;
        case SDL_TEXTINPUT:
            input.text += event.text.text;
            break;
        case SDL_TEXTEDITING:
            input.composition = event.edit.text;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                SetFocused(world_, pause_, false);
            } else if ((event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        event.window.event == SDL_WINDOWEVENT_RESTORED) &&
                       !w.covered) {
                SetFocused(world_, pause_, true);
            }
            break;
        default:
            break;
    }
}

void Session::FollowWindowSize() {
    Window& w = *window_;
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(w.window, &windowW, &windowH);
    SDL_GetRendererOutputSize(w.renderer, &w.width, &w.height);
    w.scaleX = static_cast<float>(w.width) / static_cast<float>(std::max(1, windowW));
    w.scaleY = static_cast<float>(w.height) / static_cast<float>(std::max(1, windowH));
    world_.screenWidth = w.width;
    world_.screenHeight = w.height;
}

bool Session::PlayScriptFrame(long long frame) {
    if (!script_.Apply(frame, world_)) return false;
    controller_.Apply(world_, pause_.open(), static_cast<float>(1.0 / 60.0), options_.debug);
    recorder_.Capture(frame, world_);
    lastFrame_ = frame;
    return true;
}

void Session::PaceWindow() {
#ifndef __EMSCRIPTEN__
    if (!window_->vsync) window_->pacer->Wait();
#endif
}

int Session::CloseWindow() {
    const bool written = Finish();
#ifndef __EMSCRIPTEN__
    SaveWindowPlacement(window_->window, window_->fullscreen);
#endif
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
