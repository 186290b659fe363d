#pragma once
// Input for one frame: mouse and touch as one pointer, the right button, keys and text entry.
// The app (or the headless input script) fills it before the frame; game code only reads it.
#include <cmath>
#include <set>
#include <string>

#include "engine/math.h"

namespace engine {

struct Input {
    /// Pointer position in screen pixels, origin at the top-left corner of the window.
    Vec2 pointer;
    bool pointerHeld = false;
    bool pointerPressed = false;   // went down this frame
    bool pointerReleased = false;  // went up this frame
    /// A GUI control is under the pointer and takes its presses (the game should not fire through it).
    bool pointerOverUI = false;
    bool rightHeld = false;
    bool rightPressed = false;  // the right button went down this frame
    Vec2 rightDelta;            // pointer motion this frame while the right button is held
    bool twoFingers = false;    // a second finger is down (a look-around, as with the right button)
    Vec2 secondFinger;
    /// Wheel turns this frame: positive away from the user (zoom in), negative towards.
    float wheel = 0;
    /// Keys that went down this frame, by lower-case name ("space", "0", "f11", "backspace", "return").
    std::set<std::string> keysPressed;
    std::set<std::string> keysHeld;
    /// Keys that went up this frame.
    std::set<std::string> keysReleased;
    /// Text typed this frame (UTF-8), and the text being composed by an input method.
    std::string text;
    std::string composition;
    /// A game controller: the left stick (each axis −1..1, y down as SDL reports it), the right trigger (0..1)
    /// and the buttons by SDL's names ("a", "b", "start", "dpup", "leftshoulder").
    Vec2 padStick;
    float padTrigger = 0;
    std::set<std::string> padPressed;  // went down this frame
    std::set<std::string> padHeld;
    /// What the player touched last: the pointer (mouse or touch), the keys, or a game controller. Prompts
    /// follow it, and the keys and the controller aim only while they are the last used.
    enum class Device { Pointer, Keys, Pad };
    Device lastDevice = Device::Pointer;

    /// Whether the key went down this frame (SDL key names, lower case: "escape", "left ctrl", "z").
    bool KeyPressed(const std::string& name) const { return keysPressed.count(name) > 0; }
    /// Whether the key is down now.
    bool KeyHeld(const std::string& name) const { return keysHeld.count(name) > 0; }
    /// Whether the key went up this frame.
    bool KeyReleased(const std::string& name) const { return keysReleased.count(name) > 0; }
    /// Either Ctrl key held (or Cmd, for authors on a Mac keyboard).
    bool CtrlHeld() const {
        return KeyHeld("left ctrl") || KeyHeld("right ctrl") || KeyHeld("left gui") || KeyHeld("right gui");
    }
    /// Either Shift key held.
    bool ShiftHeld() const { return KeyHeld("left shift") || KeyHeld("right shift"); }
    /// Whether the controller button went down this frame (SDL's names: "a", "start", "dpleft").
    bool PadPressed(const std::string& name) const { return padPressed.count(name) > 0; }
    /// Whether the controller button is down now.
    bool PadHeld(const std::string& name) const { return padHeld.count(name) > 0; }

    /// Clears the per-frame edges, keeps what is held.
    void BeginFrame() {
        pointerPressed = pointerReleased = false;
        rightPressed = false;
        rightDelta = {};
        wheel = 0;
        keysPressed.clear();
        keysReleased.clear();
        padPressed.clear();
        text.clear();
    }
    /// The pointer (left button or finger) goes down at a screen pixel.
    void Press(Vec2 at) {
        pointer = at;
        lastDevice = Device::Pointer;
        if (!pointerHeld) pointerPressed = true;
        pointerHeld = true;
    }
    /// The pointer is lifted at a screen pixel.
    void Release(Vec2 at) {
        pointer = at;
        lastDevice = Device::Pointer;
        if (pointerHeld) pointerReleased = true;
        pointerHeld = false;
    }
    /// The pointer moves without a button change.
    void Move(Vec2 to) { pointer = to; }
    /// A key goes down (a repeat of a held key is no new press).
    void KeyDown(const std::string& name) {
        if (!keysHeld.count(name)) keysPressed.insert(name);
        keysHeld.insert(name);
    }
    /// A key goes up.
    void KeyUp(const std::string& name) {
        if (keysHeld.erase(name)) keysReleased.insert(name);
    }
    /// A controller button goes down.
    void PadButtonDown(const std::string& name) {
        if (!padHeld.count(name)) padPressed.insert(name);
        padHeld.insert(name);
        lastDevice = Device::Pad;
    }
    /// A controller button goes up.
    void PadButtonUp(const std::string& name) { padHeld.erase(name); }
    /// A controller axis moves ("leftx", "lefty": −1..1; "righttrigger": 0..1); other axes are not used.
    void PadAxis(const std::string& name, float value) {
        if (name == "leftx")
            padStick.x = value;
        else if (name == "lefty")
            padStick.y = value;
        else if (name == "righttrigger")
            padTrigger = value;
        else
            return;
        // A resting stick's noise does not take the aim from the mouse.
        if (std::fabs(value) > 0.3f) lastDevice = Device::Pad;
    }
    /// The right button (or a second finger) goes down at a screen pixel.
    void RightPress(Vec2 at) {
        pointer = at;
        if (!rightHeld) rightPressed = true;
        rightHeld = true;
    }
    /// The right button is lifted.
    void RightRelease(Vec2 at) {
        pointer = at;
        rightHeld = false;
    }
    /// A second finger touches: two fingers look around as the right button does, and the first finger's press
    /// is dropped, so it never becomes a shot.
    void SecondFingerDown(Vec2 at) {
        secondFinger = at;
        twoFingers = true;
        if (!rightHeld) rightPressed = true;
        rightHeld = true;
        pointerHeld = pointerPressed = false;
    }
    /// The second finger moves: the view follows it.
    void SecondFingerMove(Vec2 to) {
        if (twoFingers) rightDelta += to - secondFinger;
        secondFinger = to;
    }
    /// A finger of two lifts: the look-around ends.
    void SecondFingerUp() {
        if (twoFingers) rightHeld = false;
        twoFingers = false;
    }
    /// Pointer motion; while the right button is held it also counts as right-drag motion.
    void Drag(Vec2 to) {
        if (rightHeld) rightDelta += to - pointer;
        pointer = to;
        lastDevice = Device::Pointer;
    }
};

}  // namespace engine
