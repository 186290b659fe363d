#include "engine/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/storage_sync.h"

namespace engine {

namespace {

// Appends line to path durably; returns errno or 0. A failed write is cut back off, so the file never keeps half a
// line that would glue itself to the next event.
int AppendLine(const std::string& folder, const std::string& path, const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return ec.value();

    int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int err = errno;
        close(fd);
        return err;
    }
    // A process that lost power mid-line leaves no newline at the end: start on a fresh line.
    char last = '\n';
    std::string text;
    text.reserve(line.size() + 1);
    if (info.st_size > 0 && pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') text.push_back('\n');
    text += line;

    int err = 0;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (err) {
        // Cut the half line back off; the write error is the one worth reporting.
        [[maybe_unused]] int ignored = ftruncate(fd, info.st_size);
    } else if (fsync(fd) != 0) {
        err = errno;
    }
    if (close(fd) != 0 && !err) err = errno;
    return err;
}

double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct Analytics::EventList {
    std::vector<nlohmann::json> events;
};

Analytics::Analytics() : events_(std::make_unique<EventList>()) {}
Analytics::~Analytics() = default;

template <class J>
const std::vector<J>& Analytics::Events() const {
    static_assert(std::is_same_v<J, nlohmann::json>, "the engine's JSON is nlohmann::json");
    return events_->events;
}
template const std::vector<nlohmann::json>& Analytics::Events<nlohmann::json>() const;

bool Analytics::Open(const std::string& dataDir) {
    events_->events.clear();
    lastSendFailed_ = false;
    folder_ = dataDir.empty() ? "." : dataDir;
    path_ = (std::filesystem::path(folder_) / "analytics.jsonl").string();
    // Only a cheap look: anything else shows at the first event, which logs it.
    struct stat info;
    if (stat(folder_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return false;
    if (stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    return true;
}

void Analytics::OpenInMemory() {
    events_->events.clear();
    lastSendFailed_ = false;
    folder_.clear();
    path_.clear();
}

void Analytics::Send(const std::string& name, const std::map<std::string, bool>& params) {
    nlohmann::json event = {{"event", name}, {"params", params}, {"time", UnixSeconds()}};
    if (!path_.empty()) {
        // Replacing stray bytes of a non-UTF-8 name keeps the line parseable.
        const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        int err = AppendLine(folder_, path_, line);
        if (!err) SyncStorage();
        lastSendFailed_ = err != 0;
        if (err) {
            Prefs().NoteSaveFailure();
            Log::Write("Analytics: could not write " + path_ + ": " + std::strerror(err));
        }
    }
    events_->events.push_back(std::move(event));
}

Analytics& AnalyticsService() {
    static Analytics sink;
    return sink;
}

}  // namespace engine
