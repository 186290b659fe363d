#include "app/controller_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/world.h"
#include "objects/player.h"
#include "play/language.h"

namespace swapshot {

namespace {
using Device = engine::Input::Device;

constexpr float kStickDeadZone = 0.3f;

bool AnyHeld(const engine::Input& input, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (input.KeyHeld(key)) return true;
    return false;
}
bool AnyPressed(const engine::Input& input, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (input.KeyPressed(key)) return true;
    return false;
}

// The controller's menu buttons as the keys the screens read.
void PadButtonsAsKeys(engine::Input& input, bool panelOpen, bool aimingWorld, bool focusedButton) {
    auto key = [&](const char* button, const char* name) {
        if (input.PadPressed(button)) input.keysPressed.insert(name);
    };
    key("start", "escape");
    key("b", "escape");
    key("dpup", "up");
    key("dpdown", "down");
    key("dpleft", "left");
    key("dpright", "right");
    // A fires where there is a player to aim; elsewhere (a panel, the Clear screen, a focused button) it is Enter.
    if (panelOpen || !aimingWorld || focusedButton) key("a", "return");
}

// The player the aim turns around, when this world is one that a tap plays and the player can be aimed.
engine::GameObject* AimedPlayer(engine::World& world) {
    if (world.activeSceneName() == "Edit") return nullptr;
    engine::GameObject* player = world.FindWithTag("Player");
    if (!player || !player->activeInHierarchy() || !player->GetComponent<Player>()) return nullptr;
    return player;
}
// The prompts name the device the player used last.
void ShowPromptsFor(const engine::Input& input) {
    SetPromptDevice(input.lastDevice == Device::Pad    ? PromptDevice::Pad
                    : input.lastDevice == Device::Keys ? PromptDevice::Keys
                                                       : PromptDevice::Pointer);
}

}  // namespace

void ControllerEvent(const SDL_Event& event, engine::Input& input) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (!SDL_GameControllerOpen(event.cdevice.which))
                engine::Log::Write(std::string("A controller could not be opened: ") + SDL_GetError());
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which))
                SDL_GameControllerClose(pad);
            input.padHeld.clear();
            input.padStick = {};
            input.padTrigger = 0;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name =
                    SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN)
                    input.PadButtonDown(name);
                else
                    input.PadButtonUp(name);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const char* name =
                    SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis)))
                input.PadAxis(name, std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f));
            break;
        default:
            break;
    }
}

void ControllerInput::Apply(engine::World& world, bool panelOpen, float seconds, bool debug) {
    Translate(world, panelOpen, seconds, debug);
    ShowPromptsFor(world.input);
}

void ControllerInput::Translate(engine::World& world, bool panelOpen, float seconds, bool debug) {
    engine::Input& input = world.input;
    engine::GameObject* player = panelOpen ? nullptr : AimedPlayer(world);
    engine::Camera* camera = world.mainCamera();
    PadButtonsAsKeys(input, panelOpen, player && camera, world.focusedButton() != nullptr);

    if (!player || !camera) {
        if (aiming_) input.pointerHeld = false;
        aiming_ = false;
        // Screens that a tap moves on (Clear, the ending's messages): Enter, Space or A with no button focused
        // is a tap in the middle of the view.
        const bool go = AnyPressed(input, {"return", "keypad enter"}) || (!debug && input.KeyPressed("space"));
        if (camera && !panelOpen && go && !world.focusedButton() && world.activeSceneName() != "Edit") {
            const engine::Rect view = camera->pixelRect();
            input.pointer = {view.x + view.width * 0.5f, view.y + view.height * 0.5f};
            input.pointerPressed = input.pointerReleased = true;
            input.pointerHeld = false;
        }
        return;
    }
    const engine::Vec3 here = player->position();

    // Which device aims: the keys and the controller take the aim from the pointer when they are used.
    const float ccw = AnyHeld(input, {"left", "a", "up", "w"}) ? 1.0f : 0.0f;
    const float cw = AnyHeld(input, {"right", "d", "down", "s"}) ? 1.0f : 0.0f;
    // A button the keys' focus is on takes Enter (and A) instead of a shot.
    const bool fireKey = !world.focusedButton() &&
                         (AnyPressed(input, {"return", "keypad enter"}) || (!debug && input.KeyPressed("space")));
    if (input.lastDevice == Device::Pointer && (input.pointerPressed || input.pointerHeld)) pointerUsed_ = true;
    if (ccw + cw > 0 || fireKey) {
        if (input.lastDevice == Device::Pointer && pointerUsed_) {
            // Start from where the pointer aimed.
            const engine::Vec3 at = camera->ScreenToWorldPoint(input.pointer, 10);
            if (std::fabs(at.x - here.x) + std::fabs(at.y - here.y) > 1e-3f)
                angle_ = std::atan2(at.y - here.y, at.x - here.x) * engine::kRadToDeg;
        }
        input.lastDevice = Device::Keys;
    }
    if (input.lastDevice == Device::Pointer) {
        if (aiming_ && !input.pointerPressed) input.pointerHeld = false;
        aiming_ = false;
        return;
    }

    bool fire = fireKey;
    if (input.lastDevice == Device::Pad) {
        engine::Vec2 stick{input.padStick.x, -input.padStick.y};  // y up, as the world's
        if (stick.x * stick.x + stick.y * stick.y < kStickDeadZone * kStickDeadZone) stick = {};
        engine::Vec2 pad{(input.PadHeld("dpright") ? 1.0f : 0.0f) - (input.PadHeld("dpleft") ? 1.0f : 0.0f),
                         (input.PadHeld("dpup") ? 1.0f : 0.0f) - (input.PadHeld("dpdown") ? 1.0f : 0.0f)};
        const engine::Vec2 aim = stick.x != 0 || stick.y != 0 ? stick : pad;
        if (aim.x != 0 || aim.y != 0) angle_ = std::atan2(aim.y, aim.x) * engine::kRadToDeg;
        const bool triggerDown = input.padTrigger > 0.5f;
        fire = fire || (input.PadPressed("a") && !world.focusedButton()) || (triggerDown && !triggerDown_);
        triggerDown_ = triggerDown;
    } else {
        const float speed = input.ShiftHeld() ? kFineTurnSpeed : kTurnSpeed;
        angle_ += (ccw - cw) * speed * seconds;
    }
    angle_ = std::remainder(angle_, 360.0f);

    const float radians = angle_ * engine::kDegToRad;
    const engine::Vec3 aimed{here.x + std::cos(radians) * kAimReach, here.y + std::sin(radians) * kAimReach, 0};
    input.pointer = camera->WorldToScreenPoint(aimed);
    if (fire) {
        // A tap at the aimed point: down and up in one frame, as a quick touch is.
        input.pointerPressed = input.pointerReleased = true;
        input.pointerHeld = false;
    } else {
        input.pointerHeld = true;
    }
    aiming_ = !fire;
}

}  // namespace swapshot
