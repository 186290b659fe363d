// libFuzzer target: any bytes as a pasted share code. What decodes must encode back to a code that decodes to
// the same stage, and goes only to the stage builder (in a world of its own). Build with clang: see
// fuzz/README.md.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "fuzz_setup.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_object_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    swapshot::fuzz::PrepareGame();
    static const bool prefs = (engine::Prefs().OpenInMemory(), true);
    (void)prefs;
    using swapshot::ShareCode;
    const std::string pasted(reinterpret_cast<const char*>(data), size);
    (void)ShareCode::LooksLikeCode(pasted);
    std::string stage, error;
    if (!ShareCode::Decode(ShareCode::FromPasted(pasted), stage, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (stage.size() > ShareCode::kMaxStageBytes) std::abort();
    std::string again;
    if (!ShareCode::Decode(ShareCode::Encode(stage), again, error) || again != stage) std::abort();
    engine::Log::Clear();
    if (const swapshot::StageObjectData* catalogue = swapshot::LoadStageObjectData("Data/StageObjectData"))
        swapshot::BuildProblems(*catalogue, {"share code", stage});
    engine::Log::Clear();
    return 0;
}
