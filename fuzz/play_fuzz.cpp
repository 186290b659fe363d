// libFuzzer target: the whole play path. The input is a stage code, then optionally a NUL byte and taps,
// three bytes each (frames since the last tap, x and y across the screen). The stage is built in the
// "DecodeStage" scene as --stage-file would, the taps go through the input-script reader, 120 frames are
// stepped as a headless run does, and the dump is written to memory. Build with clang: see fuzz/README.md.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"
#include "app/options.h"
#include "app/session.h"
#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "fuzz_setup.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    swapshot::fuzz::PrepareGame();
    constexpr int kFrames = 120;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    const std::string code = bytes.substr(0, split);
    swapshot::Options options;
    options.headless = true;
    options.stageFile = "fuzz input";
    options.frames = kFrames;

    std::string script;
    int frame = 1;
    for (size_t i = split == std::string::npos ? bytes.size() : split + 1; i + 3 <= bytes.size(); i += 3) {
        frame += static_cast<unsigned char>(bytes[i]);
        if (frame > kFrames) break;
        const int x = static_cast<unsigned char>(bytes[i + 1]) * options.width / 256;
        const int y = static_cast<unsigned char>(bytes[i + 2]) * options.height / 256;
        script += std::to_string(frame) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    swapshot::InputScript input;
    std::string error;
    if (!input.Parse(script, "fuzz taps", error)) __builtin_trap();  // the taps above are always well formed

    // Every input starts from the same state: empty stores, an empty log.
    engine::StartFreshRun();
    swapshot::DataManager::SetPlayStagecodeTextDirect({options.stageFile, code});
    {
        swapshot::Session session(options, "");
        session.LoadFirstScene();
        for (long long f = 1; f <= kFrames && !session.world().quitRequested; ++f)
            if (!session.StepHeadless(input, f)) break;
        const std::string dump = session.DumpText();
        if (dump.empty()) __builtin_trap();
    }
    engine::Log::Clear();
    return 0;
}
