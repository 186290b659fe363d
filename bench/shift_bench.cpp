// Stage 11 frame by frame, headless and without drawing: a frame while the player and the rock glide
// (the world stopped, only the glide, the camera and the trails moving) beside a frame of the same stage
// with the world running. At the end it prints how many 60 Hz frames one shift takes, from the tap to the
// end of the swap.
//
// Run: build/shift_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/game_components.h"
#include "app/options.h"
#include "app/session.h"
#include "app/step_frame.h"
#include "camera/move_camera.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "objects/player.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The play scene of stage 11 in the game's own session, stepped in the headless runner's order.
class Stage11 {
public:
    Stage11() {
        static const bool once = [] {
            engine::Resources::SetRoot(SWAPSHOT_SOURCE_DIR "/assets");
            swapshot::RegisterGameComponents();
            engine::Prefs().OpenInMemory();
            engine::Audio::Init(true);
            return true;
        }();
        (void)once;
        // Effects requests and log lines would otherwise pile up over a long run.
        engine::StartFreshRun();
        session_ = std::make_unique<swapshot::Session>(swapshot::Options{}, std::string());
        swapshot::DataManager::SetPlayStageData(11);
        world().LoadSceneNow("DecodeStage");
    }

    engine::World& world() { return session_->world(); }
    swapshot::Player* player() {
        engine::GameObject* o = world().FindWithTag("Player");
        return o ? o->GetComponent<swapshot::Player>() : nullptr;
    }

    void Step() {
        engine::World& w = world();
        w.input.BeginFrame();
        if (pendingRelease_) {
            w.input.Release(releaseAt_);
            pendingRelease_ = false;
        }
        swapshot::StepFrame(w, kFrame);
    }

    /// Steps until `done` holds; false after `cap` frames.
    template <class F>
    bool StepUntil(F done, int cap) {
        for (int i = 0; i < cap; ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }

    /// Steps until the camera is back at the player and taps fire.
    bool WaitUntilReady() {
        return StepUntil(
            [&] {
                auto* mover = world().mainCamera()->gameObject().GetComponent<swapshot::MoveCamera>();
                return player()->canFire && mover->GetStats() == swapshot::CameraState::Stay && world().time.time > 0.5;
            },
            600);
    }

    /// Presses over the rock in the next frame and lifts the pointer in the one after.
    void TapTheRock() {
        engine::GameObject* rock = world().Find("Rock");
        releaseAt_ = world().mainCamera()->WorldToScreenPoint(rock->position());
        world().input.BeginFrame();
        world().input.Press(releaseAt_);
        engine::Audio::Advance(kFrame);
        world().Update(static_cast<float>(kFrame));
        world().GUI();
        world().EndFrame();
        pendingRelease_ = true;
    }

    /// From a fresh stage: ready, tap, and step until the bullet has struck the rock.
    bool StartGlide() {
        if (!WaitUntilReady()) return false;
        TapTheRock();
        return StepUntil([&] { return player()->isShifting; }, 120);
    }

private:
    std::unique_ptr<swapshot::Session> session_;
    engine::Vec2 releaseAt_;
    bool pendingRelease_ = false;
};

void BM_FrameDuringGlide(benchmark::State& state) {
    auto stage = std::make_unique<Stage11>();
    if (!stage->StartGlide()) {
        state.SkipWithError("no glide on stage 11");
        return;
    }
    for (auto _ : state) {
        if (!stage->player()->isShifting) {
            // The swap is done: a fresh stage and a fresh glide, off the clock.
            state.PauseTiming();
            stage.reset();
            stage = std::make_unique<Stage11>();
            const bool ok = stage->StartGlide();
            state.ResumeTiming();
            if (!ok) {
                state.SkipWithError("no glide on stage 11");
                return;
            }
        }
        stage->Step();
    }
}

void BM_FrameOutsideGlide(benchmark::State& state) {
    Stage11 stage;
    if (!stage.WaitUntilReady()) {
        state.SkipWithError("stage 11 never became ready");
        return;
    }
    for (auto _ : state) stage.Step();
}

BENCHMARK(BM_FrameDuringGlide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOutsideGlide)->Unit(benchmark::kMicrosecond);

// Frames of one shift on a 60 Hz loop: the press, the release that fires, the bullet's flight, the glide.
void PrintShiftLength() {
    Stage11 stage;
    if (!stage.WaitUntilReady()) {
        std::fprintf(stderr, "shift length: stage 11 never became ready\n");
        return;
    }
    const long long pressFrame = stage.world().time.frameCount + 1;
    stage.TapTheRock();
    if (!stage.StepUntil([&] { return stage.player()->isShifting; }, 120)) {
        std::fprintf(stderr, "shift length: the bullet never reached the rock\n");
        return;
    }
    const long long hitFrame = stage.world().time.frameCount;
    if (!stage.StepUntil([&] { return !stage.player()->isShifting; }, 600)) {
        std::fprintf(stderr, "shift length: the glide never ended\n");
        return;
    }
    const long long endFrame = stage.world().time.frameCount;
    const long long total = endFrame - pressFrame + 1;
    std::fprintf(stderr,
                 "shift on stage 11 at 60 Hz: %lld frames from the press to the end of the swap (%.2f s): "
                 "%lld until the bullet strikes the rock, %lld of glide\n",
                 total, static_cast<double>(total) * kFrame, hitFrame - pressFrame + 1, endFrame - hitFrame);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A summary on stderr, so stdout holds only what the benchmark flags asked for (a table or JSON).
    std::fprintf(stderr, "\n");
    PrintShiftLength();
    return 0;
}
