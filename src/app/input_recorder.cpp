#include "app/input_recorder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text_file.h"
#include "engine/world.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"

namespace swapshot {

namespace {

// Nine significant digits are enough to read a float back exactly, so a replayed pointer lands on
// the same spot.
std::string Point(engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Returns errno or 0.
int WriteFile(const std::string& path, const std::string& text) {
    return engine::ReplaceFileAtomically(FolderOf(path), path, text);
}

// The first line of a kept best clear says what it scored; a file without one (hand-edited, cut short, not a
// regular file) has none.
std::optional<StageClear> BestHeader(const std::string& path) {
    std::string text;
    if (!engine::ReadTextFile(path, text).empty()) return std::nullopt;
    const std::string line = text.substr(0, text.find('\n'));
    StageClear clear;
    int stage = 0;
    if (std::sscanf(line.c_str(), "# best clear of stage %d: %d shot", &stage, &clear.shots) != 2) return std::nullopt;
    const size_t comma = line.find(", ");
    if (comma == std::string::npos || std::sscanf(line.c_str() + comma, ", %f s", &clear.seconds) != 1)
        return std::nullopt;
    return clear;
}

}  // namespace

InputRecorder::InputRecorder() = default;
InputRecorder::~InputRecorder() = default;

void InputRecorder::WriteInBackground(bool on) {
    engine::UseBackgroundWriter(writer_, on, [this](int err, const std::string& path) { Written(err, path); });
}

void InputRecorder::Flush() {
    engine::ReportWrites(writer_.get(), true, [this](int err, const std::string& path) { Written(err, path); });
}

void InputRecorder::Written(int err, const std::string& path) {
    if (!err) return;
    engine::Prefs().NoteSaveFailure();
    engine::Log::Write("Replay: could not write " + path + ": " + std::strerror(err));
}

// With an attempt started at frame 200, a key in frame 215 is written as 215 in the run and 15 in
// the attempt.
void InputRecorder::Line(long long frame, const std::string& event) {
    run_ += std::to_string(frame) + " " + event + "\n";
    if (attemptStart_ >= 0) attempt_ += std::to_string(frame - attemptStart_) + " " + event + "\n";
}

void InputRecorder::Capture(long long frame, const engine::World& world) {
    const engine::Input& input = world.input;
    // A press moves the pointer as well; moves are written only when nothing else says where it is.
    if (input.pointerPressed) {
        Line(frame, "press " + Point(input.pointer));
    } else if (input.pointerReleased) {
        Line(frame, "release " + Point(input.pointer));
    } else if ((input.pointer.x != lastPointer_.x || input.pointer.y != lastPointer_.y) &&
               input.lastDevice == engine::Input::Device::Pointer) {
        // (The keys' and the controller's aim moves the pointer every frame; their shots are written as taps.)
        Line(frame, "move " + Point(input.pointer));
    }
    if (input.pointerPressed && input.pointerReleased) Line(frame, "release " + Point(input.pointer));
    lastPointer_ = input.pointer;
    // The right button: moves while it is held are the look-around's drag.
    if (input.rightHeld != lastRightHeld_)
        Line(frame, (input.rightHeld ? "rpress " : "rrelease ") + Point(input.pointer));
    lastRightHeld_ = input.rightHeld;
    for (const std::string& key : input.keysPressed) Line(frame, "key " + key);
    if (!input.text.empty() && input.text.find('\n') == std::string::npos) Line(frame, "text " + input.text);
}

void InputRecorder::AfterFrame(long long frame, const engine::World& world, const std::string& dataDir) {
    const auto& scenes = world.scenesLoaded();
    for (; scenesSeen_ < scenes.size(); ++scenesSeen_) {
        const std::string& name = scenes[scenesSeen_];
        attempt_.clear();
        attemptStart_ = -1;
        if (name == "DecodeStage") {
            // Frames count from the one after the build, as in a run started with --stage.
            attemptStart_ = frame;
            attemptStage_ = DataManager::GetPlayStageData();
            lastPointer_ = {-1e9f, -1e9f};
        }
    }
}

void InputRecorder::WriteClear(int stageID, const StageClear& clear, const std::string& dataDir) {
    // Saving off (another copy holds the data folder) writes nothing there.
    if (attemptStart_ < 0 || stageID != attemptStage_ || dataDir.empty() || engine::Prefs().SavingOff()) return;
    // The best clear is read back from its file below: the last clear's writes are on disk first (long since,
    // as a stage lies between two clears).
    Flush();
    const std::string folder = dataDir + "/replays/" + std::to_string(stageID);
    const std::string id = std::to_string(stageID);
    const std::string play = "play with --stage " + id + " --input FILE\n";
    auto write = [&](const std::string& path, const std::string& text) {
        if (writer_)
            writer_->Replace(FolderOf(path), path, text);
        else
            Written(WriteFile(path, text), path);
    };
    const std::string bestPath = folder + "-best.txt";
    if (auto best = BestHeader(bestPath); !best || clear.Beats(*best)) {
        char score[96];
        std::snprintf(score, sizeof score, "# best clear of stage %d: %d shot%s, %.2f s; ", stageID, clear.shots,
                      clear.shots == 1 ? "" : "s", static_cast<double>(clear.seconds));
        write(bestPath, score + play + attempt_);
    }
    write(folder + "-last.txt", "# stage " + id + ": " + play + attempt_);
}

bool InputRecorder::WriteRun(const std::string& path, long long lastFrame) const {
    return WriteFile(path, run_ + std::to_string(lastFrame + 1) + " quit\n") == 0;
}

}  // namespace swapshot
