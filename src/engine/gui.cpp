#include "engine/gui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"

namespace engine::Gui {

namespace {

constexpr float kFontPixels = 17.0f;

struct Host {
    bool created = false;
    bool frameOpen = false;
    bool haveDrawData = false;
    bool pointerTaken = false;  // a press that began over a GUI window, until its release has passed
    bool pointerTakenThisFrame = false;
    SDL_Window* window = nullptr;   // the SDL2 platform backend serves this window
    SDL_Renderer* bound = nullptr;  // the SDL_Renderer backend draws here
    SDL_Texture* fontTexture = nullptr;
};

Host& host() {
    static Host h;
    return h;
}

// Draw commands record this id for the font atlas; Draw swaps in the texture of the renderer it draws on, so a
// frame recorded before any renderer existed (headless, before the screenshot) still draws its text.
ImTextureID FontSentinel() {
    static int tag = 0;
    return static_cast<ImTextureID>(&tag);
}

void Create() {
    Host& h = host();
    if (h.created) return;
    h.created = true;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the GUI's own is written to the working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The same key map as ImGui's SDL2 backend, so window and scripted keys mean the same.
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;

    // The game's one CJK font, with the Japanese glyphs (the trial button reads "戻る").
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    std::string path = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!std::ifstream(path).good()) path = Canvas::fontPath();
    ImFont* font = nullptr;
    if (!path.empty() && std::ifstream(path).good()) {
        font = io.Fonts->AddFontFromFileTTF(path.c_str(), kFontPixels, &config, io.Fonts->GetGlyphRangesJapanese());
    }
    if (!font) {
        if (!path.empty()) Log::Write("GUI font " + path + " could not be read; the GUI uses ImGui's own font");
        io.Fonts->AddFontDefault();
    }
    io.Fonts->TexDesiredWidth = 2048;
    io.Fonts->Build();
    // The Japanese font draws U+005C as a yen sign, as Japanese type has it; paths and messages mean a backslash,
    // which its full-width reverse solidus draws.
    if (font && font->FindGlyphNoFallback(0xFF3C)) font->AddRemapChar(0x5C, 0xFF3C);
    io.Fonts->SetTexID(FontSentinel());

    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6;
    style.FrameRounding = 4;
    style.GrabRounding = 4;
    style.WindowBorderSize = 1;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.09f, 0.10f, 0.14f, 0.94f);
    style.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.16f, 0.29f, 0.42f, 1.0f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.20f, 0.36f, 0.52f, 0.85f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.34f, 0.56f, 0.78f, 1.0f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.40f, 0.66f, 0.90f, 1.0f);
}

void Unbind() {
    Host& h = host();
    if (!h.bound) return;
    ImGui_ImplSDLRenderer_Shutdown();  // destroys the font texture it made on that renderer
    ImGui::GetIO().Fonts->SetTexID(FontSentinel());
    h.bound = nullptr;
    h.fontTexture = nullptr;
}

// The scancode of a key by the lower-case name the input carries ("z", "left ctrl", "backspace").
int ScancodeOf(const std::string& name) {
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    return code == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(code);
}

}  // namespace

void BeginFrame(Input& input, int width, int height, float unscaledDelta) {
    Create();
    Host& h = host();
    if (h.frameOpen) ImGui::EndFrame();  // the last frame had no GUI pass
    ImGuiIO& io = ImGui::GetIO();
    if (h.window) ImGui_ImplSDL2_NewFrame();  // cursor shapes; the values below override its reading of SDL
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = unscaledDelta > 0 ? unscaledDelta : 1.0f / 60.0f;
    // Scale the GUI with the target, so it reads the same on a 720-pixel view and a large window.
    io.FontGlobalScale = std::clamp(static_cast<float>(height) / 720.0f, 1.0f, 2.5f);

    io.MousePos = ImVec2(input.pointer.x, input.pointer.y);
    // A press and release inside one frame still counts as a click: hold it down for this frame.
    io.MouseDown[0] = input.pointerHeld || input.pointerPressed;
    io.MouseDown[1] = input.rightHeld || input.rightPressed;
    io.MouseWheel = input.wheel;
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    for (const auto* keys : {&input.keysHeld, &input.keysPressed})
        for (const std::string& name : *keys)
            if (int code = ScancodeOf(name); code >= 0 && code < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[code] = true;
    io.KeyCtrl = input.KeyHeld("left ctrl") || input.KeyHeld("right ctrl");
    io.KeyShift = input.ShiftHeld();
    io.KeyAlt = input.KeyHeld("left alt") || input.KeyHeld("right alt");
    io.KeySuper = input.KeyHeld("left gui") || input.KeyHeld("right gui");
    if (!input.text.empty()) io.AddInputCharactersUTF8(input.text.c_str());

    ImGui::NewFrame();
    h.frameOpen = true;
    h.haveDrawData = false;

    // What ImGui takes, the game never hears. A press that began over a window stays taken through its release,
    // wherever the pointer is by then.
    if (input.pointerPressed) h.pointerTaken = io.WantCaptureMouse;
    h.pointerTakenThisFrame = h.pointerTaken;
    if (h.pointerTaken) {
        input.pointerPressed = input.pointerReleased = false;
        input.pointerOverUI = true;
        if (!input.pointerHeld) h.pointerTaken = false;  // released: the next press decides anew
        input.pointerHeld = false;
    } else if (io.WantCaptureMouse && !input.pointerHeld) {
        input.pointerOverUI = true;  // hovering a window
    }
    if (io.WantCaptureMouse) {
        input.wheel = 0;
        input.rightPressed = false;
    }
    if (io.WantCaptureKeyboard || io.WantTextInput) {
        input.keysPressed.clear();
        input.keysReleased.clear();
        input.text.clear();
    }
}

void EndFrame() {
    Host& h = host();
    if (!h.frameOpen) return;
    ImGui::Render();
    h.frameOpen = false;
    h.haveDrawData = true;
}

void SkipFrame() {
    Host& h = host();
    if (h.frameOpen) {
        ImGui::EndFrame();
        h.frameOpen = false;
    }
    h.haveDrawData = false;
    h.pointerTaken = false;
    h.pointerTakenThisFrame = false;
}

bool FrameOpen() { return host().frameOpen; }

bool PointerTaken() { return host().pointerTakenThisFrame; }

namespace {
// Binds the draw backend to the canvas's renderer, making the font texture there; false when it cannot.
bool Bind(Canvas& canvas) {
    Host& h = host();
    if (h.bound == canvas.sdl()) return true;
    Unbind();
    if (!ImGui_ImplSDLRenderer_Init(canvas.sdl())) return false;
    h.bound = canvas.sdl();
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
    h.fontTexture = static_cast<SDL_Texture*>(ImGui::GetIO().Fonts->TexID);
    ImGui::GetIO().Fonts->SetTexID(FontSentinel());
    return true;
}
}  // namespace

void Prepare(Canvas& canvas) {
    Create();
    Bind(canvas);
}

void Draw(Canvas& canvas) {
    Host& h = host();
    if (!h.created || !h.haveDrawData) return;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    if (!Bind(canvas)) return;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.TextureId == FontSentinel()) cmd.TextureId = static_cast<ImTextureID>(h.fontTexture);
    ImGui_ImplSDLRenderer_RenderDrawData(data);
    // Back to the sentinel, so the same frame can be drawn again on another renderer.
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.TextureId == static_cast<ImTextureID>(h.fontTexture)) cmd.TextureId = FontSentinel();
}

void ForgetRenderer(Canvas& canvas) {
    if (host().bound == canvas.sdl()) Unbind();
}

void AttachWindow(SDL_Window* window) {
    Create();
    DetachWindow();
    if (window && ImGui_ImplSDL2_InitForSDLRenderer(window)) host().window = window;
}

void DetachWindow() {
    Host& h = host();
    if (!h.window) return;
    ImGui_ImplSDL2_Shutdown();
    h.window = nullptr;
}

}  // namespace engine::Gui
