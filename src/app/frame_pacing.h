#pragma once
// The window loop's pacing and its frame-time log.
#include <cstdio>
#include <functional>
#include <string>

namespace swapshot {

/// Starts frames one period apart with a precise wait: it sleeps until shortly before each frame is due and
/// waits out the rest, so frames neither run fast (a sleep cut to whole milliseconds) nor drift slow (each
/// deadline follows the last by exactly one period, whatever the frame's work took).
class FramePacer {
public:
    /// The clock the pacer reads and waits on, in seconds; the default is the steady clock and the thread's sleep
    /// (`sleep(0)` yields).
    struct Clock {
        std::function<double()> now;
        std::function<void(double)> sleep;
    };
    explicit FramePacer(double periodSeconds);
    FramePacer(double periodSeconds, Clock clock);

    double period() const { return period_; }
    /// The first frame starts now; the next is due one period later.
    void Start();
    /// Waits until the next frame is due. A frame that is more than a period late starts the schedule afresh
    /// from now, so a stall is never followed by a burst of catch-up frames.
    void Wait();

private:
    double period_;
    Clock clock_;
    double due_ = 0;
};

/// The refresh period of the display the window is on, 1/60 s when the display does not say.
double DisplayPeriod(int displayIndex);

/// `--frame-times FILE`: one line per frame, "FRAME WORK_MS PRESENT_MS" (the frame's number, the milliseconds from
/// its start to its picture shown, and those from the last frame's picture to this one's), so a run can be
/// measured without tools.
class FrameTimeLog {
public:
    FrameTimeLog() = default;
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    /// Opens `path` for writing (replacing it); false when it cannot.
    bool Open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    /// Writes one frame's line.
    void Add(long long frame, double workSeconds, double presentSeconds);
    /// Closes the file; false when a line could not be written.
    bool Close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace swapshot
