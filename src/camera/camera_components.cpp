// The components of this folder, as templates and scenes name them.
#include "camera/camera_components.h"

#include "camera/fix_camera_size.h"
#include "camera/look_around.h"
#include "camera/move_camera.h"

namespace swapshot {

void RegisterCameraComponents() {
    MoveCamera::Register();
    FixCameraSize::Register();
    LookAround::Register();
}

}  // namespace swapshot
