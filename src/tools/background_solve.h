#pragma once
// A stage solve or a stage search run in a process of its own (the game with --solve or --generate), so
// that the editor never waits for it: started on request, read a little each frame, stopped at will. A page,
// which starts no process, runs the search in a Web Worker of its own instead (the same game, web/shell.html).
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace swapshot {

/// The kinds as `--generate --kinds` takes them: "Dog,Cat,Block".
std::string KindsArgument(const std::vector<std::string>& kinds);

class BackgroundSolve {
public:
    BackgroundSolve() = default;
    BackgroundSolve(const BackgroundSolve&) = delete;
    BackgroundSolve& operator=(const BackgroundSolve&) = delete;
    ~BackgroundSolve() { Stop(); }

    /// Starts `program --solve --stage-file <copy of code> --seconds S --threads N`, with `--after <copy of
    /// afterScript>` when there are shots already made and `--from-frame F` when `fromFrame` is given; false
    /// with `error`. The texts go to private temporary files; no shell is involved.
    bool Start(const std::string& program, const std::string& code, double seconds, int threads, std::string& error,
               const std::string& afterScript = "", long long fromFrame = 0);
    /// Starts `program --generate --seed N --kinds A,B --seconds S --out <private file>`; once it has ended,
    /// `produced()` holds the stage code it wrote (empty when it found none). False with `error`.
    bool StartGenerate(const std::string& program, std::uint64_t seed, const std::vector<std::string>& kinds,
                       double seconds, std::string& error);
    /// Reads what the solve has written so far; true once it has ended (its whole output is then in
    /// `output()` and its exit status in `status()`).
    bool Poll();
    /// Ends the solve and every world it plays (they share its process group).
    void Stop();

    bool running() const { return pid_ > 0; }
    const std::string& output() const { return output_; }
    const std::string& produced() const { return produced_; }
    /// 0 solved, 1 no solution, 2 bad input; −1 when it was stopped or could not run.
    int status() const { return status_; }

private:
    /// Runs `args` (the program first) with its output read through a pipe; false with `error`.
    bool Spawn(std::vector<std::string> args, std::string& error);
    void Finish();

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string file_, afterFile_;
    /// The file a search writes its stage into (empty for a solve).
    std::string outFile_;
    std::string output_, produced_;
    int status_ = -1;
};

}  // namespace swapshot
