/*
 * Registers the component by name and, on start, sets the animator's update mode; an object
 * without an animator is left alone.
 */
#include "menus/unscaled_animation.h"

#include "engine/animator.h"
#include "engine/registry.h"

namespace swapshot {

void unscaledAnimation::Register() { engine::Registry::Get().Register<unscaledAnimation>(kTypeName); }

void unscaledAnimation::Start() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
}

}  // namespace swapshot
