/*
 * Holds frames to a steady schedule, derives the period from the display's refresh rate, and
 * writes frame timings to a text file. The pacer needs Start before the first Wait, because each
 * Wait measures against the deadline the previous call left behind. Its clock is a pair of
 * functions, so the same schedule runs on whatever clock the caller passes in.
 */
#include "app/frame_pacing.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace swapshot {

namespace {
// Below this much of the wait left, the pacer yields instead of sleeping: a sleep may overrun by about this.
constexpr double kFineWait = 0.002;

FramePacer::Clock SteadyClock() {
    return {[] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
            [](double seconds) {
                if (seconds > 0)
                    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                else
                    std::this_thread::yield();
            }};
}
}  // namespace

FramePacer::FramePacer(double periodSeconds) : FramePacer(periodSeconds, SteadyClock()) {}

FramePacer::FramePacer(double periodSeconds, Clock clock) : period_(periodSeconds), clock_(std::move(clock)) {}

void FramePacer::Start() { due_ = clock_.now() + period_; }

void FramePacer::Wait() {
    double now = clock_.now();
    // With a 10 ms period, a frame due at 100 ms but arriving at 115 moves the deadline to 125,
    // not 110.
    if (now - due_ > period_) {
        due_ = now + period_;
        return;
    }
    while (now < due_) {
        const double left = due_ - now;
        clock_.sleep(left > kFineWait ? left - kFineWait : 0);
        now = clock_.now();
    }
    due_ += period_;
}

double DisplayPeriod(int displayIndex) {
    SDL_DisplayMode mode;
    // SDL gives a rate of 0 when it is unknown; the range check keeps that out of the division.
    if (displayIndex >= 0 && SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0 && mode.refresh_rate >= 24 &&
        mode.refresh_rate <= 500)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

FrameTimeLog::~FrameTimeLog() { Close(); }

bool FrameTimeLog::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    failed_ = false;
    return file_ != nullptr;
}

void FrameTimeLog::Add(long long frame, double workSeconds, double presentSeconds) {
    if (file_ && std::fprintf(file_, "%lld %.3f %.3f\n", frame, workSeconds * 1000.0, presentSeconds * 1000.0) < 0)
        failed_ = true;
}

bool FrameTimeLog::Close() {
    if (!file_) return !failed_;
    // Buffered lines may reach the disk only here, so a failed close counts as a failed write.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace swapshot
