#pragma once
// One run of the game: the world, its loop (window or headless) and what is written when it ends.
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/controller_input.h"
#include "app/frame_pacing.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/options.h"
#include "engine/world.h"
#include "menus/pause_panel.h"

union SDL_Event;

namespace swapshot {

/// Runs are driven through RunFrames (app/frame_loop.h): RunHeadless and RunWindow need the session held by a
/// std::shared_ptr, which a browser page's loop keeps after they return.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(const Options& options, std::string dataDir);
    ~Session();

    /// The headless loop: fixed frame time, the script's input, no window and no sound.
    int RunHeadless(InputScript script);
    /// Loads the first scene (the stage builder when a stage is given), with the debug controls when asked.
    void LoadFirstScene();
    /// One headless frame of the script's input at the fixed frame time; false when the script says quit.
    bool StepHeadless(InputScript& script, long long frame);
    /// The window loop, paced by the display's vsync, else to the display's rate (60 Hz when it does not say) with
    /// a precise wait (by the display in a browser page); the script's input arrives with the
    /// player's, frame by frame, and its `quit` closes the window.
    int RunWindow(InputScript script);
    /// The state the dump writes.
    nlohmann::json DumpJson() const;
    /// The dump as written: indented JSON, any byte that is not UTF-8 replaced.
    std::string DumpText() const;
    engine::World& world() { return world_; }
    PausePanel& pausePanel() { return pause_; }

private:
    std::string FirstScene() const;
    /// Writes the screenshot and the dump, however the run ended; false when one could not be written.
    bool Finish();
    /// One frame of the window loop: events in, the window's size, the script, StepFrame, the picture shown, the
    /// wait for the next frame; false once the run should end.
    bool WindowFrame();
    /// Takes every pending window event into the world's input (or the window's own state).
    void PollWindowEvents();
    /// One event: the pointer, touch, keys, text, focus, quit.
    void TranslateWindowEvent(const SDL_Event& event);
    /// Reads the window's size and pixel scale into the window state and the world.
    void FollowWindowSize();
    /// The script's input and the recording for this frame; false when the script says quit.
    bool PlayScriptFrame(long long frame);
    /// Waits until the next frame is due, unless the display's vsync paces the loop.
    void PaceWindow();
    /// Finishes, then closes the window and the devices; the exit status.
    int CloseWindow();

    struct Window;  // the window, its renderer and the window loop's own state

    Options options_;
    std::string dataDir_;
    engine::World world_;
    PausePanel pause_;
    InputRecorder recorder_;
    InputScript script_;
    ControllerInput controller_;  // the controller and the aiming keys, as the pointer
    std::unique_ptr<Window> window_;
    FrameTimeLog frameTimes_;                                       // --frame-times
    std::optional<std::chrono::steady_clock::time_point> lastEnd_;  // of the last headless frame
    long long lastFrame_ = 0;
    bool finished_ = false;
};

}  // namespace swapshot
