/*
 * Hands numbered pieces of work to forked children and gets each one's text back through its own
 * pipe. The parent queues the children in index order and always collects the oldest: it reads the
 * pipe to its end, reaps the child and passes the text to `consume`.
 */
#include "tools/forked_work.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace swapshot {

size_t RunForked(size_t count, int workers, const std::function<std::string(size_t)>& work,
                 const std::function<bool(size_t, const std::string&)>& consume, const std::function<bool()>& stop) {
    struct Running {
        pid_t pid;
        int fd;
        size_t index;
    };
    size_t consumed = 0;
    bool done = false;
    if (workers <= 0) {
        for (size_t i = 0; i < count && !done && !(stop && stop()); ++i) {
            const std::string text = work(i);
            ++consumed;
            done = consume(i, text);
        }
        return consumed;
    }
    std::deque<Running> running;
    auto collect = [&] {
        Running r = running.front();
        running.pop_front();
        std::string text;
        char buffer[4096];
        if (r.fd >= 0) {
            // Read before waitpid: a child with more text than the pipe holds blocks until it is
            // read, so waiting first would hang both.
            for (ssize_t n; (n = read(r.fd, buffer, sizeof buffer)) != 0;) {
                if (n < 0) break;
                text.append(buffer, static_cast<size_t>(n));
            }
            close(r.fd);
            int status = 0;
            waitpid(r.pid, &status, 0);
        }
        if (!done) {
            ++consumed;
            done = consume(r.index, text);
        }
    };
    std::fflush(nullptr);
    for (size_t i = 0; i < count && !done; ++i) {
        if (static_cast<int>(running.size()) >= std::max(1, workers)) collect();
        // `stop` only prevents new starts; pieces already running are still collected and
        // consumed.
        if (done || (stop && stop())) break;
        int fds[2] = {-1, -1};
        const pid_t pid = pipe(fds) == 0 ? fork() : -1;
        if (pid == 0) {
            close(fds[0]);
            const std::string text = work(i);
            for (size_t sent = 0; sent < text.size();) {
                const ssize_t n = write(fds[1], text.data() + sent, text.size() - sent);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            // Leaves without running the exit handlers and static destructors inherited from the
            // parent.
            _exit(0);
        }
        if (pid < 0) {
            // No process to spare: the piece comes back empty, in its turn, and reads as lost.
            if (fds[0] >= 0) close(fds[0]), close(fds[1]);
            running.push_back({-1, -1, i});
            continue;
        }
        // While the parent held this write end open, its read would never see the end of the text.
        close(fds[1]);
        running.push_back({pid, fds[0], i});
    }
    // Killed children still go through collect, which closes their pipes and reaps them but no
    // longer calls `consume`.
    if (done)
        for (const Running& r : running)
            if (r.pid > 0) kill(r.pid, SIGKILL);
    while (!running.empty()) collect();
    return consumed;
}

}  // namespace swapshot
