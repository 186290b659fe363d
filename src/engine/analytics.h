#pragma once
// The analytics sink: game events appended as JSON lines to analytics.jsonl in the data folder. Nothing is sent
// anywhere; the file stays on the player's machine.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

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
    /// Whether the latest event could not be written to the file.
    bool LastSendFailed() const { return lastSendFailed_; }
    /// The file events go to; empty for an in-memory sink.
    std::string Path() const { return path_; }

private:
    struct EventList;
    std::unique_ptr<EventList> events_;
    std::string folder_;
    std::string path_;
    bool lastSendFailed_ = false;
};

/// The game's one analytics sink.
Analytics& AnalyticsService();

}  // namespace engine
