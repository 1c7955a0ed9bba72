/*
 * Folds the back buffer's size, the game clock, the camera when there is one and the recorded 2D
 * layers into one fingerprint of the frame.
 */
#include "game/app/frame/FramePicture.h"

#include "core/Fingerprint.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "ui/Layer2D.h"
#include "ui/Layer2DStack.h"

std::uint64_t FramePicture(const Renderer& renderer, double gameClock)
{
    Fingerprint picture;
    picture.Add(renderer.width);
    picture.Add(renderer.height);
    picture.Add(gameClock);
    if (const Camera* camera = renderer.camera)
    {
        picture.Add(camera->position);
        picture.Add(camera->direction);
        picture.Add(camera->up);
        picture.Add(camera->fieldOfView);
        picture.Add(camera->aspect);
        picture.Add(camera->nearDistance);
        picture.Add(camera->farDistance);
    }
    // Ids without a layer add nothing, and the bound leaves out id kLayerCount - 1, so a change
    // there alone keeps the number equal.
    for (std::int32_t id = Layer2D::kOverlayId; id < static_cast<std::int32_t>(Layer2DStack::kLayerCount) - 1; ++id)
        if (const Layer2D* layer = Layer2DStack::Find(renderer, id))
            layer->AddTo(picture);
    return picture.Get();
}
