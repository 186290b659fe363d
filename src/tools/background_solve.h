#pragma once
// A stage solve run in a process of its own (the game with --solve), so that the editor never waits for
// it: started on request, read a little each frame, stopped at will.
#include <sys/types.h>

#include <string>

namespace swapshot {

class BackgroundSolve {
public:
    BackgroundSolve() = default;
    BackgroundSolve(const BackgroundSolve&) = delete;
    BackgroundSolve& operator=(const BackgroundSolve&) = delete;
    ~BackgroundSolve() { Stop(); }

    /// Starts `program --solve --stage-file <copy of code> --seconds S --threads N`; false with `error`.
    /// The stage code goes to a private temporary file; no shell is involved.
    bool Start(const std::string& program, const std::string& code, double seconds, int threads, std::string& error);
    /// Reads what the solve has written so far; true once it has ended (its whole output is then in
    /// `output()` and its exit status in `status()`).
    bool Poll();
    /// Ends the solve and every world it plays (they share its process group).
    void Stop();

    bool running() const { return pid_ > 0; }
    const std::string& output() const { return output_; }
    /// 0 solved, 1 no solution, 2 bad input; −1 when it was stopped or could not run.
    int status() const { return status_; }

private:
    void Finish();

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string file_;
    std::string output_;
    int status_ = -1;
};

}  // namespace swapshot
