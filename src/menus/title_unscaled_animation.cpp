/*
 * Switches the object's animator, if it has one, to unscaled time when the component starts.
 */
#include "menus/title_unscaled_animation.h"

#include "engine/animator.h"

namespace swapshot {

void unscaledAnimation::Start() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
}

}  // namespace swapshot
