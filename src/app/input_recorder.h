#pragma once
// Writes what the player did as an input script (the --input format): the whole run for --record, and each
// attempt at a stage, kept in the data folder as "replays/<StageID>-last.txt" at a clear, and as
// "replays/<StageID>-best.txt" when it beats the clear kept there (fewer shots, then a shorter time). An attempt's
// frames count from the frame its stage was built, so `--stage ID --input FILE` plays it again.
#include <memory>
#include <string>

#include "engine/math.h"

namespace engine {
class BackgroundFileWriter;
class World;
}  // namespace engine

namespace swapshot {

struct StageClear;

class InputRecorder {
public:
    InputRecorder();
    ~InputRecorder();
    /// Writes the replays on a thread of their own from now on, so the clear's frame never waits for the disk:
    /// each file as whole and durable as ever. A failure is logged on the game's thread at the next clear or Flush.
    /// Natively only (the browser build has no threads and writes at once).
    void WriteInBackground(bool on);
    /// Waits until every replay written so far is on disk, and logs any that failed.
    void Flush();
    /// Notes this loop frame's input (after it was filled, before the world runs it).
    void Capture(long long frame, const engine::World& world);
    /// After the frame: follows scene loads to start or drop stage attempts.
    void AfterFrame(long long frame, const engine::World& world, const std::string& dataDir);
    /// Keeps the attempt that cleared `stageID` in `dataDir`'s replays (called as the clear is recorded, before
    /// its records are stored); nothing while saving is off, and a log line for a file that cannot be written.
    void WriteClear(int stageID, const StageClear& clear, const std::string& dataDir);
    /// The whole run so far.
    const std::string& run() const { return run_; }
    /// Writes the whole run to `path`; false when it cannot be written.
    bool WriteRun(const std::string& path, long long lastFrame) const;

private:
    void Line(long long frame, const std::string& event);
    void Written(int err, const std::string& path);

    std::string run_, attempt_;
    long long attemptStart_ = -1;  // loop frame the attempt's stage was built before; -1: none
    int attemptStage_ = 0;
    size_t scenesSeen_ = 0;
    engine::Vec2 lastPointer_{-1e9f, -1e9f};
    bool lastRightHeld_ = false;
    std::unique_ptr<engine::BackgroundFileWriter> writer_;  // while writing in the background
};

}  // namespace swapshot
