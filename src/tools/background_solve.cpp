/*
 * Runs a copy of the game as a child process and gathers what it prints and the stage it writes.
 * Start or StartGenerate ends any earlier run, prepares temporary files and passes the arguments
 * to Spawn, which sets `pid_` and the pipe's read end. The owner then calls Poll until it returns
 * true, or Stop to end early; both reap the child and let Finish close the pipe and remove the
 * files. On a web page a generate run uses a worker instead, with its number in `pid_` and neither
 * pipe nor temporary files on this side.
 */
#include "tools/background_solve.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/resources.h"

extern char** environ;

namespace swapshot {

namespace {
// A private temporary file holding `text`; "" with `error` when none can be made.
std::string TemporaryFile(const std::string& text, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/swapshot-solve-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable copy ending in a zero.
    // It also creates the file, which keeps another process from taking the name first.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int file = mkstemp(name.data());
    if (file < 0) return error = "no temporary file for the run: " + std::string(std::strerror(errno)), "";
    // write may take fewer bytes than asked, so the loop goes on from `done`. An empty text skips
    // it and leaves an empty file, which is how StartGenerate reserves its output file.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(file, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(file);
    return name.data();
}
}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// A page starts no process and this build has no threads: the page runs the game itself in a Web Worker with the
// arguments given (Module.swapshotWorkers, web/shell.html) and the frame only asks how it is doing.
constexpr int kWorkerRunning = -1000;
// Starts a worker with these arguments, one a line; its number, or 0 when the page has no workers.
EM_JS(int, StartPageWorker, (const char* args),
      { return Module.swapshotWorkers ? Module.swapshotWorkers.start(UTF8ToString(args).split("\n")) : 0; });
// kWorkerRunning while it runs; then its exit status.
EM_JS(int, PollPageWorker, (int id), { return Module.swapshotWorkers.poll(id); });
// The bytes of its output (`what` 0) or of the file it wrote (1), in UTF-8.
EM_JS(int, PageWorkerTextLength, (int id, int what),
      { return lengthBytesUTF8(Module.swapshotWorkers.take(id, what)); });
EM_JS(void, CopyPageWorkerText, (int id, int what, char* out, int size),
      { stringToUTF8(Module.swapshotWorkers.take(id, what), out, size); });
// Ends it (when still running) and forgets it.
EM_JS(void, EndPageWorker, (int id), {
    if (Module.swapshotWorkers) Module.swapshotWorkers.stop(id);
});
// The extra byte is for the closing zero that stringToUTF8 writes within `size`: a text of 5 bytes
// gets a buffer of 6, and pop_back drops the zero again.
std::string PageWorkerText(int id, int what) {
    std::string text(static_cast<size_t>(PageWorkerTextLength(id, what)) + 1, '\0');
    CopyPageWorkerText(id, what, text.data(), static_cast<int>(text.size()));
    text.pop_back();
    return text;
}
}  // namespace
#endif

// {"Dog", "Cat"} gives "Dog,Cat". An empty list gives "", for which StartGenerate leaves out
// `--kinds`.
std::string KindsArgument(const std::vector<std::string>& kinds) {
    std::string list;
    for (const std::string& kind : kinds) list += (list.empty() ? "" : ",") + kind;
    return list;
}

bool BackgroundSolve::Start(const std::string& program, const std::string& code, double seconds, int threads,
                            std::string& error, const std::string& afterScript, long long fromFrame) {
    // The new run reuses `pid_`, `fd_` and the file names, so the old one must end first or its
    // process, pipe and files could no longer be reached.
    Stop();
    file_ = TemporaryFile(code, error);
    if (file_.empty()) return false;
    if (!afterScript.empty()) {
        afterFile_ = TemporaryFile(afterScript, error);
        // Finish removes the copy of the stage code already made; the value returned is the false
        // after the comma.
        if (afterFile_.empty()) return Finish(), false;
    }
    std::vector<std::string> args = {program,        "--solve",
                                     "--stage-file", file_,
                                     "--seconds",    std::to_string(seconds),
                                     "--threads",    std::to_string(threads)};
    if (!afterFile_.empty()) args.insert(args.end(), {"--after", afterFile_});
    if (fromFrame > 0) args.insert(args.end(), {"--from-frame", std::to_string(fromFrame)});
    return Spawn(std::move(args), error);
}

bool BackgroundSolve::StartGenerate(const std::string& program, std::uint64_t seed,
                                    const std::vector<std::string>& kinds, double seconds, std::string& error) {
    Stop();
    const std::string list = KindsArgument(kinds);
#ifdef __EMSCRIPTEN__
    (void)program;
    output_.clear();
    produced_.clear();
    status_ = -1;
    // A worker forks no worlds either (--threads 0): the solver plays every shot again in the one process.
    std::string args = "--assets\n" + engine::Resources::root() + "\n--generate\n--seed\n" + std::to_string(seed) +
                       "\n--seconds\n" + std::to_string(seconds) + "\n--out\n/tmp/generated.txt\n--threads\n0";
    if (!list.empty()) args += "\n--kinds\n" + list;
    pid_ = StartPageWorker(args.c_str());
    // A worker number of 0 becomes -1, so that running() and Poll see that nothing was started.
    if (pid_ <= 0) return pid_ = -1, error = "this page cannot run the generator", false;
    return true;
#else
    outFile_ = TemporaryFile("", error);
    if (outFile_.empty()) return false;
    std::vector<std::string> args = {
        program, "--generate", "--seed", std::to_string(seed), "--seconds", std::to_string(seconds), "--out", outFile_};
    if (!list.empty()) args.insert(args.end(), {"--kinds", list});
    return Spawn(std::move(args), error);
#endif
}

bool BackgroundSolve::Spawn(std::vector<std::string> args, std::string& error) {
    // Cleared before anything can fail, so a run that does not start shows no output or status of
    // the run before.
    output_.clear();
    produced_.clear();
    status_ = -1;
    int fds[2];
    if (pipe(fds) != 0) {
        Finish();
        return error = "no pipe for the run: " + std::string(std::strerror(errno)), false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and error text share the one pipe, so messages of both kinds arrive in `output_`. The
    // child gives up its copy of the read end, which only this process uses.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own, so Stop reaches its worlds too
    // These pointers lead into the strings of `args`, which must stay unchanged until posix_spawn
    // returns. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child holds its own copies of the write end. Keeping this one open would stop the pipe
    // from ever reporting its end and would leak a descriptor with each run.
    close(fds[1]);
    // posix_spawn returns the error number itself and need not set errno, hence strerror(failed).
    if (failed) {
        close(fds[0]);
        Finish();
        return error = args[0] + ": " + std::strerror(failed), false;
    }
    pid_ = pid;
    fd_ = fds[0];
    // Without O_NONBLOCK the reads in Poll would wait for the child to print and hold up the
    // frame; with it an empty pipe ends the read loop at once.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool BackgroundSolve::Poll() {
    // True here also covers a run that never started or was stopped, so the outcome has to be
    // taken from status().
    if (pid_ <= 0) return true;
#ifdef __EMSCRIPTEN__
    const int status = PollPageWorker(pid_);
    if (status == kWorkerRunning) return false;
    output_ = PageWorkerText(pid_, 0);
    if (status == 0) produced_ = PageWorkerText(pid_, 1);
    status_ = status;
    EndPageWorker(pid_);
    pid_ = -1;
    return true;
#else
    char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) output_.append(buffer, static_cast<size_t>(n));
    int status = 0;
    // With WNOHANG waitpid gives 0 while the child still runs. Once it gives the child's id the
    // child is reaped, and `pid_` must not be waited for again.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // The child may have printed between the first read loop and its end. This second loop
    // collects those last bytes, which Finish would otherwise discard with the pipe.
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) output_.append(buffer, static_cast<size_t>(n));
    // A child ended by a signal has no exit status and counts as -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    // This has to come before Finish, which deletes the file and clears its name. After any other
    // status `produced_` stays empty.
    if (status_ == 0 && !outFile_.empty()) {
        std::ifstream in(outFile_, std::ios::binary);
        produced_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Finish();
    return true;
#endif
}

void BackgroundSolve::Stop() {
#ifdef __EMSCRIPTEN__
    if (pid_ > 0) EndPageWorker(pid_);
    pid_ = -1;
#endif
    if (pid_ > 0) {
        // A negative id addresses the whole process group. Spawn made the child the leader of its
        // own group, so for child 4321 the signal goes to group 4321 and not to the editor's.
        kill(-pid_, SIGTERM);
        int status = 0;
        // Waits without WNOHANG, so the child is gone and reaped before Finish removes the files
        // it may be using.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        status_ = -1;
    }
    Finish();
}

// May be called again or after a half-made start: a descriptor of -1 and empty names are passed
// over, and both are reset here so that nothing is closed or deleted twice.
void BackgroundSolve::Finish() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    for (std::string* file : {&file_, &afterFile_, &outFile_}) {
        if (!file->empty()) unlink(file->c_str());
        file->clear();
    }
}

}  // namespace swapshot
