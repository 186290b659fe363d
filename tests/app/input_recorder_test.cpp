// The replays a clear keeps in the data folder, written off the clear's frame.
#include "app/input_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs.h"
#include "play/stage_record.h"
#include "support/stage_world.h"

namespace {

namespace fs = std::filesystem;
using swapshot::StageClear;

class InputRecorderTest : public swapshot::test::PlayStageTest {};

// Clears in quick succession, each written in the background: the best-replay rule reads back the file the clear
// before wrote (a worse clear never replaces a better one still on its way to the disk), the last replay is the
// latest clear's, and nothing is lost when the recorder goes.
TEST_F(InputRecorderTest, BackgroundWritesKeepTheBestAndTheLastClear) {
    swapshot::test::TempFolder dir{"recorder"};
    const std::string dataDir = (dir / "data").string();
    {
        swapshot::InputRecorder recorder;
        recorder.WriteInBackground(true);
        LoadStage(11);
        recorder.AfterFrame(0, world, dataDir);
        struct Clear {
            int shots;
            float seconds;
        };
        for (const Clear& c : {Clear{3, 9.0f}, Clear{1, 8.0f}, Clear{2, 4.0f}, Clear{1, 9.5f}, Clear{4, 2.0f}}) {
            StageClear clear;
            clear.shots = c.shots;
            clear.seconds = c.seconds;
            recorder.WriteClear(11, clear, dataDir);
        }
    }
    const std::string best = swapshot::test::ReadFile(dir / "data/replays/11-best.txt");
    EXPECT_EQ(best.substr(0, best.find('\n')),
              "# best clear of stage 11: 1 shot, 8.00 s; play with --stage 11 --input FILE");
    const std::string last = swapshot::test::ReadFile(dir / "data/replays/11-last.txt");
    EXPECT_EQ(last.substr(0, last.find('\n')), "# stage 11: play with --stage 11 --input FILE");
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "data/replays")) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u) << "no temporary file is left behind";
    EXPECT_FALSE(engine::Prefs().SaveFailed());
}

}  // namespace
