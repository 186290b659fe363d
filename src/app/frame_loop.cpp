#include "app/frame_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace swapshot {

#ifdef __EMSCRIPTEN__

namespace {

struct PageLoop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void PageFrame(void* arg) {
    auto* loop = static_cast<PageLoop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    const int status = loop->finish();
    delete loop;
    // Ends the program as a native main's return would (files flushed, the page told the status), although
    // the page's loop was what kept it running.
    emscripten_force_exit(status);
}

}  // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> finish, bool paced) {
    // main returns after this; the page's loop keeps the program alive and owns the loop's state.
    emscripten_set_main_loop_arg(PageFrame, new PageLoop{std::move(frame), std::move(finish)}, 0, false);
    if (!paced) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}

#else

int RunFrames(std::function<bool()> frame, std::function<int()> finish, bool /*paced*/) {
    while (frame()) {
    }
    return finish();
}

#endif

}  // namespace swapshot
