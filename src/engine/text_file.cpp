/*
 * Loads a whole regular file into a string and reports failure as a phrase that can follow a
 * file's name, with "" for success. The file is opened first and then examined through its
 * descriptor, so the type and size checks apply to the very file that is read. Failures after the
 * open meet at one exit, which closes the descriptor and empties the output.
 */
#include "engine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
// Rounds down to whole megabytes: 1572864 gives "1 MB", while 1000 gives "1000 bytes".
std::string Megabytes(std::size_t bytes) {
    const std::size_t mb = bytes / (1024 * 1024);
    return mb > 0 ? std::to_string(mb) + " MB" : std::to_string(bytes) + " bytes";
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}
}  // namespace

void SkipByteOrderMark(std::string& text) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

std::string ReadTextFile(const std::string& path, std::string& out, bool* missing, std::size_t maxBytes) {
    out.clear();
    if (missing) *missing = false;
    if (path.empty()) return "an empty file name";
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR means a parent in the path is not a directory, so the file cannot exist there
        // either.
        if (missing) *missing = err == ENOENT || err == ENOTDIR;
        if (err == ENOENT) return "is missing";
        return std::string("cannot be read: ") + std::strerror(err);
    }
    struct stat info;
    std::string problem;
    if (fstat(fd, &info) != 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = KindOf(info.st_mode);
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        problem = "is larger than " + Megabytes(maxBytes);
    } else {
        // The reported size is only a hint for the buffer; the loop reads until end of file.
        out.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            // A read interrupted by a signal (EINTR) matches no branch below and is tried again.
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                out.append(buffer, static_cast<std::size_t>(got));
                // A file still growing while it is read is held to the same limit.
                if (out.size() > maxBytes) {
                    problem = "is larger than " + Megabytes(maxBytes);
                    break;
                }
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                problem = std::string("cannot be read: ") + std::strerror(errno);
                break;
            }
        }
    }
    close(fd);
    if (!problem.empty()) {
        // Part of the file may have been read by now; the caller gets none of it.
        out.clear();
        return problem;
    }
    SkipByteOrderMark(out);
    return "";
}

}  // namespace engine
