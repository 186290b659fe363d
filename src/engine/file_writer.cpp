/*
 * Queues file writes under one mutex and carries them out on a single worker thread, which takes
 * jobs from the front and records each result. The owner collects those results on its own thread
 * through ReportWrites. Destroying the writer drains the queue first, but results not yet taken go
 * with it.
 */
#include "engine/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/prefs.h"

namespace engine {

int AppendLineDurably(const std::string& folder, const std::string& path, const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return ec.value();

    // Opened for reading too, because the last byte is read back below; O_APPEND puts each write
    // at the end of the file.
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
    // write may take only part of the text, so the loop goes on from where it stopped and retries
    // when a signal interrupts it.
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

// thread_ is declared last in the class, so the mutex, conditions and queue exist before Work
// starts using them.
BackgroundFileWriter::BackgroundFileWriter() : thread_([this] { Work(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();  // after the pending writes: a change made before exit is not lost
}

void BackgroundFileWriter::Replace(std::string folder, std::string path, std::string text) {
    {
        std::lock_guard lock(mutex_);
        bool replaced = false;
        // Newer text takes over the waiting job's place in the queue. A job already being written
        // has left pending_, so its file gets a second write.
        for (Job& job : pending_)
            if (!job.append && job.path == path) {
                job.text = std::move(text);
                replaced = true;
                break;
            }
        if (!replaced) pending_.push_back(Job{false, std::move(folder), std::move(path), std::move(text)});
    }
    wake_.notify_all();
}

void BackgroundFileWriter::Append(std::string folder, std::string path, std::string line) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(Job{true, std::move(folder), std::move(path), std::move(line)});
    }
    wake_.notify_all();
}

void BackgroundFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: Work removes a job before writing it, and busy_ covers that
    // gap.
    idle_.wait(lock, [&] { return pending_.empty() && !busy_; });
}

std::vector<std::pair<int, std::string>> BackgroundFileWriter::TakeResults() {
    std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

void BackgroundFileWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;  // stopping, with nothing left to write
        Job job = std::move(pending_.front());
        pending_.pop_front();
        busy_ = true;
        // The disk work runs unlocked, so callers can queue more without waiting for it.
        lock.unlock();
        const int err = job.append ? AppendLineDurably(job.folder, job.path, job.text)
                                   : ReplaceFileAtomically(job.folder, job.path, job.text);
        lock.lock();
        busy_ = false;
        results_.emplace_back(err, job.path);
        idle_.notify_all();
    }
}

void UseBackgroundWriter(std::unique_ptr<BackgroundFileWriter>& writer, bool on, const WriteReport& report) {
#ifdef __EMSCRIPTEN__
    (void)writer;
    (void)on;
    (void)report;
#else
    if (on == static_cast<bool>(writer)) return;
    // Waits and reports before the writer is destroyed, as its results would be lost with it;
    // without a writer this does nothing.
    ReportWrites(writer.get(), true, report);
    writer = on ? std::make_unique<BackgroundFileWriter>() : nullptr;
#endif
}

void ReportWrites(BackgroundFileWriter* writer, bool wait, const WriteReport& report) {
    if (!writer) return;
    if (wait) writer->Flush();
    // The results are moved out under the lock but reported after it is released, so the callback
    // may queue further writes.
    for (const auto& [err, path] : writer->TakeResults()) report(err, path);
}

}  // namespace engine
