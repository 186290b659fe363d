#pragma once
// The analytics sink: game events appended as JSON lines to analytics.jsonl in the data folder. Nothing is sent
// anywhere; the file stays on the player's machine.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class BackgroundFileWriter;  // the thread a sink writes on (engine/file_writer.h)

/// Records events in memory and, when opened on a folder, appends each one durably to analytics.jsonl.
class Analytics {
public:
    /// Appends to dataDir/analytics.jsonl from now on, creating nothing until the first event; forgets earlier
    /// events. Returns false when something that is not a folder or not a file is already in the way.
    bool Open(const std::string& dataDir);
    /// Keeps events in memory only.
    void OpenInMemory();
    /// Records {"event": name, "params": {...}, "time": unix seconds}; a failed write logs one line and is dropped
    /// from the file only.
    void Send(const std::string& name, const std::map<std::string, bool>& params);
    Analytics();
    ~Analytics();
    /// Every event sent since the last Open, oldest first. `J` is nlohmann::json: the caller includes
    /// <nlohmann/json.hpp> itself.
    template <class J>
    const std::vector<J>& Events() const;
    /// Writes events on a thread of the sink's own from now on, so a frame that sends one never waits for the disk:
    /// in the order sent, each line as whole and durable as ever. A failure is logged on the game's thread at the
    /// next event or Flush. Natively only (the browser build has no threads and writes at once).
    void WriteInBackground(bool on);
    /// Waits until every event sent so far is in the file, and logs any write that failed.
    void Flush();
    /// Whether the latest event could not be written to the file. Waits for a background write.
    bool LastSendFailed() {
        Flush();
        return lastSendFailed_;
    }
    /// The file events go to; empty for an in-memory sink.
    std::string Path() const { return path_; }

private:
    struct EventList;
    void Written(int err, const std::string& path);

    std::unique_ptr<EventList> events_;
    std::unique_ptr<BackgroundFileWriter> writer_;  // while writing in the background
    std::string folder_;
    std::string path_;
    bool lastSendFailed_ = false;
};

/// The game's one analytics sink.
Analytics& AnalyticsService();

}  // namespace engine
