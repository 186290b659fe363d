// libFuzzer target: any text as a stage code, through the play builder and the editor loader, then a few
// frames of the world it built. Build with clang: see fuzz/README.md.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "fuzz_setup.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/making_from_text.h"
#include "stagecode/stage_object_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    swapshot::fuzz::PrepareGame();
    static const bool prefs = (engine::Prefs().OpenInMemory(), true);
    (void)prefs;
    const swapshot::StageObjectData* catalogue = swapshot::LoadStageObjectData("Data/StageObjectData");
    if (!catalogue) return 0;
    const swapshot::TextResource code{"fuzz input", std::string(reinterpret_cast<const char*>(data), size)};
    // Each input starts from an empty log, so memory stays flat over millions of inputs.
    engine::Log::Clear();
    {
        engine::World world;
        world.CreateObject("Stage");
        swapshot::DecodeStageScript::Build(world, *catalogue, code);
        for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);
    }
    {
        engine::World world;
        auto* loader = world.CreateObject("EditRoot")->AddComponent<swapshot::MakingFromText>();
        loader->MakeFromCode(code);
        world.Frame(1.0f / 60.0f);
    }
    engine::Log::Clear();
    return 0;
}
