/*
 * Records named events with a wall-clock time, both in a list in memory and, when a path is set,
 * as one JSON line each in a file. Open or OpenInMemory chooses between the two and empties the
 * list. Send appends through the background writer if there is one, otherwise directly, and both
 * routes report their result to Written.
 */
#include "engine/analytics.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/storage_sync.h"

namespace engine {

namespace {

double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct Analytics::EventList {
    std::vector<nlohmann::json> events;
};

Analytics::Analytics() : events_(std::make_unique<EventList>()) {}
// Defaulted here because deleting through the unique_ptr needs the complete EventList.
Analytics::~Analytics() = default;

void Analytics::WriteInBackground(bool on) {
    UseBackgroundWriter(writer_, on, [this](int err, const std::string& path) { Written(err, path); });
}

void Analytics::Flush() {
    ReportWrites(writer_.get(), true, [this](int err, const std::string& path) { Written(err, path); });
}

void Analytics::Written(int err, const std::string& path) {
    lastSendFailed_ = err != 0;
    if (err) {
        Prefs().NoteSaveFailure();
        Log::Write("Analytics: could not write " + path + ": " + std::strerror(err));
    }
}

template <class J>
const std::vector<J>& Analytics::Events() const {
    static_assert(std::is_same_v<J, nlohmann::json>, "the engine's JSON is nlohmann::json");
    return events_->events;
}
// The template's body is visible only in this file, so other files link against this
// instantiation.
template const std::vector<nlohmann::json>& Analytics::Events<nlohmann::json>() const;

bool Analytics::Open(const std::string& dataDir) {
    // Flushed before the reset, since a late failure from the previous file would set
    // lastSendFailed_ again.
    Flush();
    events_->events.clear();
    lastSendFailed_ = false;
    folder_ = dataDir.empty() ? "." : dataDir;
    path_ = (std::filesystem::path(folder_) / "analytics.jsonl").string();
    // Only a cheap look: anything else shows at the first event, which logs it.
    struct stat info;
    // A folder or file that does not exist yet passes, because stat fails; only an existing one of
    // the wrong kind returns false.
    if (stat(folder_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return false;
    if (stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    return true;
}

void Analytics::OpenInMemory() {
    Flush();
    events_->events.clear();
    lastSendFailed_ = false;
    folder_.clear();
    path_.clear();
}

void Analytics::Send(const std::string& name, const std::map<std::string, bool>& params) {
    nlohmann::json event = {{"event", name}, {"params", params}, {"time", UnixSeconds()}};
    if (!path_.empty()) {
        // Replacing stray bytes of a non-UTF-8 name keeps the line parseable.
        std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (writer_) {
            // Reports the writes finished so far before queueing this one, so a failure may
            // surface only at a later Send or Flush.
            ReportWrites(writer_.get(), false, [this](int err, const std::string& path) { Written(err, path); });
            writer_->Append(folder_, path_, std::move(line));
        } else {
            const int err = AppendLineDurably(folder_, path_, line);
            if (!err) SyncStorage();
            Written(err, path_);
        }
    }
    // Kept in memory even when the write failed; the move comes last because the line is built
    // from the event.
    events_->events.push_back(std::move(event));
}

Analytics& AnalyticsService() {
    static Analytics sink;
    return sink;
}

}  // namespace engine
