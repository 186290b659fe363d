#pragma once
// Writes to the data folder on a thread of their own, so that the frame which saves something (a death's count, a
// clear's replay and event) never waits for the disk. Each write is as whole and durable as one made at once.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

/// Appends `line` to `path` in `folder` (created when missing) and syncs it; a failed write is cut back off, so the
/// file never keeps half a line. Starts on a fresh line after one a power cut left unfinished. Returns errno or 0.
int AppendLineDurably(const std::string& folder, const std::string& path, const std::string& line);

/// Writes files on a thread of its own, in the order asked. A replacement still waiting for the thread gives way to
/// a newer one of the same file (the latest text wins); appends are all made. The destructor waits for the last.
class BackgroundFileWriter {
public:
    BackgroundFileWriter();
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    /// Replaces `path` with `text` as ReplaceFileAtomically does.
    void Replace(std::string folder, std::string path, std::string text);
    /// Appends `line` to `path` as AppendLineDurably does.
    void Append(std::string folder, std::string path, std::string line);
    /// Waits until nothing is waiting or being written.
    void Flush();
    /// The writes finished since the last call, oldest first: 0 or errno, and the file.
    std::vector<std::pair<int, std::string>> TakeResults();

private:
    struct Job {
        bool append = false;
        std::string folder, path, text;
    };
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<std::pair<int, std::string>> results_;
    std::thread thread_;
};

/// What the owner of a writer does with each finished write's result (0 or errno, and the file), on its own thread.
using WriteReport = std::function<void(int err, const std::string& path)>;

/// Gives `writer` a thread of its own (`on`) or takes it away, waiting for its writes and reporting them: natively
/// only, as the browser build has no threads (its owner then writes at once).
void UseBackgroundWriter(std::unique_ptr<BackgroundFileWriter>& writer, bool on, const WriteReport& report);
/// Reports the writes `writer` finished, oldest first, after waiting for all it was given when `wait`; nothing to
/// do without a writer.
void ReportWrites(BackgroundFileWriter* writer, bool wait, const WriteReport& report);

}  // namespace engine
