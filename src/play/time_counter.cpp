/*
 * Keeps a running total of play time by adding this run's game clock to the total read at
 * creation. The pause, quit and scene hooks all go through Save, which rewrites the whole sum, so
 * saving repeatedly counts nothing twice.
 */
#include "play/time_counter.h"

#include <sstream>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "objects/tags.h"

namespace swapshot {

void TimeCounter::Register() { engine::Registry::Get().Register<TimeCounter>(kTypeName); }

void TimeCounter::Awake() {
    if (world().FindGameObjectsWithTag(tags::kTimeCounter).size() > 1) {
        world().Destroy(&gameObject());
        return;
    }
    gameObject().DontDestroyOnLoad();
    startTime = engine::Prefs().GetFloat("elapsedTime", 0);
}

void TimeCounter::Save() {
    // A duplicate dropped in Awake never read the stored total; saving from it would overwrite the
    // total with this run's clock alone.
    if (gameObject().IsDestroying()) return;
    elapsedTime = static_cast<float>(world().time.time) + startTime;
    engine::Prefs().SetFloat("elapsedTime", elapsedTime);
    std::ostringstream line;
    line << "Time updated: " << engine::Prefs().GetFloat("elapsedTime", 0);
    engine::Log::Write(line.str());
}

void TimeCounter::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void TimeCounter::OnApplicationQuit() { Save(); }

void TimeCounter::OnActiveSceneChanged() { Save(); }

}  // namespace swapshot
