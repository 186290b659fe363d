/*
 * Registers a small component through which a control loads the scene whose name it passes.
 */
#include "play/scene_changer.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void SceneChanger::Register() { engine::Registry::Get().Register<SceneChanger>(kTypeName); }

void SceneChanger::ChangeTo(const std::string& SceneName) { world().LoadScene(SceneName); }

}  // namespace swapshot
