/*
 * Turns a text script of frame-numbered events into input for a world, so a run can be played
 * without a person. Parsing checks each line and stops at the first bad one with its name and line
 * number, then leaves the events ordered by frame. Apply is then called once for each loop frame,
 * in rising order, and feeds the events of that frame to the world's input. Taps and keys are
 * single events in the script, so Apply queues their releases itself and plays them a frame later.
 */
#include "app/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "engine/camera.h"
#include "engine/text_file.h"
#include "engine/world.h"
#include "stagecode/stage_code.h"

namespace swapshot {

namespace {
// A frame number is a whole number from 0 up; says what is wrong with anything else.
std::string ReadFrame(const std::string& field, long long& frame) {
    long long value = 0;
    // The whole field must be used up: "12.5" stops at the point, so it falls through to the
    // message about whole numbers, while "-3" parses and is refused as negative.
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec == std::errc() && end == field.data() + field.size()) {
        if (value < 0) return "frame " + field + " is a negative frame";
        frame = value;
        return "";
    }
    // On overflow from_chars still moves past all the digits, so reaching the field's end tells a
    // number that is too long from one with other characters after it.
    if (ec == std::errc::result_out_of_range && end == field.data() + field.size())
        return "frame " + field + " is too large";
    if (ParseStageFloat(field)) return "\"" + field + "\" is not a whole frame number";
    return "a line starts with its frame number, not \"" + field + "\"";
}

// The keys of "ctrl+shift+z", in the lower-case spelling the game's input uses: the modifiers go down with the key.
std::vector<std::string> KeyNames(const std::string& combo) {
    std::vector<std::string> names;
    size_t start = 0;
    // A single character skips the splitting, so "+" alone reaches the fallback below and names
    // the plus key.
    while (combo.size() > 1) {
        const size_t plus = combo.find('+', start);
        std::string part = combo.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        // SDL names the modifiers by side and knows no plain "ctrl", so "ctrl+z" becomes "left
        // ctrl" and "z".
        if (part == "ctrl" || part == "shift" || part == "alt") part = "left " + part;
        if (!part.empty()) names.push_back(part);
        if (plus == std::string::npos || plus + 1 >= combo.size()) break;
        start = plus + 1;
    }
    if (names.empty()) names.push_back(combo);
    return names;
}

// Reads a key event's name as SDL does, whatever its case ("Escape", "escape"); says what is wrong when SDL knows
// no such key.
std::string ReadKey(std::string& name) {
    // The caller's name is lowered in place, as Apply splits it again later and compares the
    // modifiers in lower case; the copy keeps the script's spelling for the message.
    const std::string written = name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const std::string& key : KeyNames(name))
        if (SDL_GetKeyFromName(key.c_str()) == SDLK_UNKNOWN) return "unknown key \"" + written + "\"";
    return "";
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text;
    if (const std::string problem = engine::ReadTextFile(path, text); !problem.empty()) {
        error = "--input " + path + ": the input script " + problem;
        return false;
    }
    return Parse(text, path, error);
}

// Events are added to those already held, and the sort runs only when every line was good, so
// after a false return the list may be partly filled and out of order.
bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::string body = text;
    engine::SkipByteOrderMark(body);
    std::istringstream lines(body);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // an editor.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // A file with Windows line ends leaves this character on each line, and a text event would
        // otherwise type it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        InputEvent e;
        std::string frame, verb;
        if (!(fields >> frame)) continue;
        if (const std::string problem = ReadFrame(frame, e.frame); !problem.empty()) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        if (!(fields >> verb)) {
            error = name + ":" + std::to_string(number) + ": an event is missing after the frame number";
            return false;
        }
        auto point = [&] { return static_cast<bool>(fields >> e.at.x >> e.at.y); };
        bool ok = true;
        // A trailing "w" marks a point in world units: "pressw 1 2" is a press with the world flag
        // set. Verbs without such a form get their "w" back and fail below, and "tapw" is left
        // whole because it has a kind of its own.
        if (verb.size() > 1 && verb.back() == 'w' && verb != "tapw") {
            e.world = true;
            verb.pop_back();
            if (verb != "press" && verb != "release" && verb != "move") verb += "w";  // reported as unknown
        }
        if (verb == "press")
            e.kind = InputEvent::Kind::Press, ok = point();
        else if (verb == "release")
            e.kind = InputEvent::Kind::Release, ok = point();
        else if (verb == "move")
            e.kind = InputEvent::Kind::Move, ok = point();
        else if (verb == "rpress")
            e.kind = InputEvent::Kind::RightPress, ok = point();
        else if (verb == "rrelease")
            e.kind = InputEvent::Kind::RightRelease, ok = point();
        else if (verb == "press2")
            e.kind = InputEvent::Kind::SecondPress, ok = point();
        else if (verb == "move2")
            e.kind = InputEvent::Kind::SecondMove, ok = point();
        else if (verb == "release2")
            e.kind = InputEvent::Kind::SecondRelease, ok = point();
        else if (verb == "wheel")
            e.kind = InputEvent::Kind::Wheel, ok = static_cast<bool>(fields >> e.at.x);
        else if (verb == "tap")
            e.kind = InputEvent::Kind::Tap, ok = point();
        else if (verb == "tapw")
            e.kind = InputEvent::Kind::TapWorld, ok = point();
        else if (verb == "key") {
            e.kind = InputEvent::Kind::Key;
            std::getline(fields >> std::ws, e.text);  // SDL's names may hold a space: "left ctrl", "page up"
            while (!e.text.empty() && std::isspace(static_cast<unsigned char>(e.text.back()))) e.text.pop_back();
            // A key without a name fails here, whereas a text event with nothing after it is
            // accepted and types nothing.
            ok = !e.text.empty();
            if (ok)
                if (const std::string problem = ReadKey(e.text); !problem.empty()) {
                    error = name + ":" + std::to_string(number) + ": " + problem;
                    return false;
                }
        } else if (verb == "text") {
            e.kind = InputEvent::Kind::Text;
            std::getline(fields >> std::ws, e.text);
        } else if (verb == "pad") {
            std::string what, state;
            ok = static_cast<bool>(fields >> what >> e.text);
            if (ok && what == "button") {
                e.kind = InputEvent::Kind::PadButton;
                // The state word must be exactly "down" or "up", as in "pad button a down"; the
                // name is looked up only once the line's form is right.
                ok = static_cast<bool>(fields >> state) && (state == "down" || state == "up");
                e.down = state == "down";
                if (ok && SDL_GameControllerGetButtonFromString(e.text.c_str()) == SDL_CONTROLLER_BUTTON_INVALID) {
                    error = name + ":" + std::to_string(number) + ": unknown controller button \"" + e.text + "\"";
                    return false;
                }
            } else if (ok && what == "axis") {
                e.kind = InputEvent::Kind::PadAxis;
                ok = static_cast<bool>(fields >> e.at.x) && e.at.x >= -1 && e.at.x <= 1;
                if (ok && SDL_GameControllerGetAxisFromString(e.text.c_str()) == SDL_CONTROLLER_AXIS_INVALID) {
                    error = name + ":" + std::to_string(number) + ": unknown controller axis \"" + e.text + "\"";
                    return false;
                }
            } else {
                ok = false;
            }
            // Reported here rather than by the general check below, so the message can show both
            // forms.
            if (!ok) {
                error = name + ":" + std::to_string(number) +
                        ": pad needs \"button NAME down|up\" or \"axis NAME VALUE\" (VALUE from -1 to 1)";
                return false;
            }
        } else if (verb == "quit")
            e.kind = InputEvent::Kind::Quit;
        else {
            error = name + ":" + std::to_string(number) + ": unknown event \"" + verb + "\"";
            return false;
        }
        if (!ok) {
            error = name + ":" + std::to_string(number) + ": " + verb + " needs its arguments";
            return false;
        }
        events_.push_back(e);
    }
    // Lines may stand in any frame order. The sort must be stable: a press and a release written
    // for the same frame have to play in the order they were written.
    std::stable_sort(events_.begin(), events_.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return true;
}

// One past the last event's frame, which leaves room for the release of a final tap: a tap at
// frame 40 gives 41. Relies on the sorted order.
long long InputScript::lastFrame() const { return events_.empty() ? 0 : events_.back().frame + 1; }

bool InputScript::Apply(long long frame, engine::World& world) {
    engine::Input& input = world.input;
    auto screen = [&](const InputEvent& e) {
        if (!e.world) return e.at;
        // World points are converted when the event plays, not when it is read, so they follow
        // wherever the camera is by then. Without a main camera the numbers pass through
        // unchanged.
        engine::Camera* cam = world.mainCamera();
        return cam ? cam->WorldToScreenPoint({e.at.x, e.at.y, 0}) : e.at;
    };
    auto run = [&](const InputEvent& e) {
        switch (e.kind) {
            case InputEvent::Kind::Press:
                input.Press(screen(e));
                break;
            case InputEvent::Kind::Release:
                input.Release(screen(e));
                break;
            case InputEvent::Kind::Move:
                input.Drag(screen(e));
                break;
            case InputEvent::Kind::RightPress:
                input.RightPress(screen(e));
                break;
            case InputEvent::Kind::RightRelease:
                input.RightRelease(screen(e));
                break;
            case InputEvent::Kind::SecondPress:
                input.SecondFingerDown(screen(e));
                break;
            case InputEvent::Kind::SecondMove:
                input.SecondFingerMove(screen(e));
                break;
            case InputEvent::Kind::SecondRelease:
                input.SecondFingerUp();
                break;
            case InputEvent::Kind::Wheel:
                // Added rather than set, so several wheel events in one frame sum up; text events
                // join up in the same way.
                input.wheel += e.at.x;
                break;
            case InputEvent::Kind::Tap:
            case InputEvent::Kind::TapWorld: {
                engine::Vec2 at = e.at;
                if (e.kind == InputEvent::Kind::TapWorld)
                    if (engine::Camera* cam = world.mainCamera()) at = cam->WorldToScreenPoint({e.at.x, e.at.y, 0});
                input.Press(at);
                InputEvent up;
                up.kind = InputEvent::Kind::Release;
                up.frame = frame + 1;
                // The release reuses the screen point worked out for the press, so both land on
                // the same spot even if the camera moves in between.
                up.at = at;
                queued_.push_back(up);
                break;
            }
            case InputEvent::Kind::Key: {
                // "ctrl+z" puts both keys down in this frame, the modifier first, and queues a
                // release for each in the next, so they are held together for one frame.
                for (const std::string& name : KeyNames(e.text)) {
                    input.KeyDown(name);
                    InputEvent up;
                    up.kind = InputEvent::Kind::KeyUp;
                    up.frame = frame + 1;
                    up.text = name;
                    queued_.push_back(up);
                }
                break;
            }
            case InputEvent::Kind::KeyUp:
                input.KeyUp(e.text);
                break;
            case InputEvent::Kind::Text:
                input.text += e.text;
                break;
            case InputEvent::Kind::PadButton:
                if (e.down)
                    input.PadButtonDown(e.text);
                else
                    input.PadButtonUp(e.text);
                break;
            case InputEvent::Kind::PadAxis:
                input.PadAxis(e.text, e.at.x);
                break;
            case InputEvent::Kind::Quit:
                break;
        }
    };
    // Due releases are taken out of the queue before any event runs, because running one may add
    // to the queue while it is being walked.
    std::vector<InputEvent> due;
    for (auto it = queued_.begin(); it != queued_.end();)
        if (it->frame <= frame) {
            due.push_back(*it);
            it = queued_.erase(it);
        } else {
            ++it;
        }
    // Releases go before the frame's own events: with taps at frames 10 and 11, the first is let
    // go before the second presses.
    for (auto& e : due) run(e);
    for (auto& e : events_) {
        if (e.frame != frame) continue;
        // Quitting ends the frame's events at once: those written before it for this frame have
        // already run, those after it do not.
        if (e.kind == InputEvent::Kind::Quit) return false;
        run(e);
    }
    return true;
}

}  // namespace swapshot
