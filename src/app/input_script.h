#pragma once
// Scripted input for headless runs: one event a line, "FRAME EVENT ARGS"; '#' starts a comment.
//   press X Y | release X Y | move X Y   screen pixels
//   pressw | releasew | movew X Y        the same at a world point (through the main camera of that frame)
//   tap X Y                              press at FRAME, release at FRAME+1
//   tapw X Y                             the same toward a world point
//   rpress X Y | rrelease X Y            the right button (a move while it is held drags)
//   press2 X Y | move2 X Y | release2 X Y   a second finger while the first is down (press, move,
//                                        release): two fingers look around as the right button does
//   wheel N                              wheel turns at the pointer (positive: away from the user)
//   key NAME                             a key down at FRAME, up at FRAME+1; "ctrl+z", "ctrl+shift+z" hold
//                                        the modifiers with it
//   text STRING                          typed text (the rest of the line)
//   pad button NAME down|up              a game controller's button, by SDL's name (a, b, start, dpup…)
//   pad axis NAME VALUE                  a controller axis (leftx, lefty: −1..1; righttrigger: 0..1)
//   quit                                 stop before FRAME runs
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class World;
}

namespace swapshot {

struct InputEvent {
    enum class Kind {
        Press,
        Release,
        Move,
        Tap,
        TapWorld,
        RightPress,
        RightRelease,
        SecondPress,
        SecondMove,
        SecondRelease,
        Wheel,
        Key,
        KeyUp,
        Text,
        PadButton,
        PadAxis,
        Quit
    };
    Kind kind = Kind::Press;
    bool world = false;  // `at` is a world point
    long long frame = 0;
    engine::Vec2 at;
    std::string text;
    bool down = false;  // PadButton: pressed (else released); PadAxis keeps its value in at.x
};

class InputScript {
public:
    /// Reads a script file; false with `error` ("file:line: message").
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    /// Feeds this frame's events into the world's input; false when the script says quit.
    bool Apply(long long frame, engine::World& world);
    /// The last frame any event names (a run may stop after it).
    long long lastFrame() const;

private:
    std::vector<InputEvent> events_;
    std::vector<InputEvent> queued_;  // releases made by taps and keys
};

}  // namespace swapshot
