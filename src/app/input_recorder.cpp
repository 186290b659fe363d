#include "app/input_recorder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/world.h"
#include "stagecode/data_manager.h"
#include "play/stage_record.h"

namespace swapshot {

namespace {

std::string Point(engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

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
    } else if (input.pointer.x != lastPointer_.x || input.pointer.y != lastPointer_.y) {
        Line(frame, "move " + Point(input.pointer));
    }
    if (input.pointerPressed && input.pointerReleased) Line(frame, "release " + Point(input.pointer));
    lastPointer_ = input.pointer;
    for (const std::string& key : input.keysPressed) Line(frame, "key " + key);
    if (!input.text.empty() && input.text.find('\n') == std::string::npos) Line(frame, "text " + input.text);
}

void InputRecorder::AfterFrame(long long frame, const engine::World& world, const std::string& dataDir) {
    const auto& scenes = world.scenesLoaded();
    for (; scenesSeen_ < scenes.size(); ++scenesSeen_) {
        const std::string& name = scenes[scenesSeen_];
        const bool cleared = name == "Clear" || name == "Message";
        if (cleared && attemptStart_ >= 0 && attemptStage_ > 0) {
            const std::string folder = dataDir + "/replays/" + std::to_string(attemptStage_);
            const std::string header = "# stage " + std::to_string(attemptStage_) + ": play with --stage " +
                                       std::to_string(attemptStage_) + " --input FILE\n";
            WriteFile(folder + "-last.txt", header + attempt_);
            if (StageRecord::LastClearWasBest()) WriteFile(folder + "-best.txt", header + attempt_);
        }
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

bool InputRecorder::WriteRun(const std::string& path, long long lastFrame) const {
    return WriteFile(path, run_ + std::to_string(lastFrame + 1) + " quit\n");
}

}  // namespace swapshot
