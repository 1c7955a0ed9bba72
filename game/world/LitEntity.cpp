/*
 * Places, shows, hides and releases one extra owned scene object along with a game entity.
 * CreateLight and SetAttached fill the same slot, so whichever ran last decides what is there, and
 * the slot may be empty. Placement is worked out here for the model, the effect and the attached
 * object together.
 */
#include "game/world/LitEntity.h"

#include "scene/Light.h"
#include "scene/ModelObject.h"
#include "scene/VisualEffectObject.h"

namespace
{
// White light, a half-bright second colour, a cone the light widens to its
// least spread, full intensity up to one unit.
constexpr Vector4 kLitEntityLightColour = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vector4 kLitEntitySecondColour = {0.5f, 0.5f, 0.5f, 0.0f};
constexpr float kLitEntityInnerAngle = 1.0f;
constexpr float kLitEntityOuterAngle = 1.57f;
constexpr float kLitEntityNearDistance = 1.0f;
constexpr float kLitEntityVolumeIntensity = 1.0f;
} // namespace

LitEntity::LitEntity() = default;
LitEntity::~LitEntity() = default;

void LitEntity::CreateLight()
{
    // The new light is not placed or shown here; it takes its place from the next
    // UpdateWorldMatrix.
    attached_ = std::make_unique<Light>(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, kLitEntityLightColour,
                                        kLitEntitySecondColour, Light::kOmni, kLitEntityInnerAngle,
                                        kLitEntityOuterAngle, kLitEntityNearDistance, kLightRange, false,
                                        kLitEntityVolumeIntensity);
}

void LitEntity::SetAttached(std::unique_ptr<SceneObject> object)
{
    // The assignment deletes the object held before. Null is accepted and empties the slot.
    attached_ = std::move(object);
}

void LitEntity::ReleaseEngineObjects()
{
    GameEntity::ReleaseEngineObjects();
    attached_.reset();
}

void LitEntity::Show()
{
    GameEntity::Show();
    if (attached_)
        SetVisible(*attached_, true);
}

void LitEntity::Hide()
{
    GameEntity::Hide();
    if (attached_)
        SetVisible(*attached_, false);
}

void LitEntity::UpdateWorldMatrix()
{
    // GameEntity's version is not called, unlike in Show and Hide, so each object has to be placed
    // here.
    const Matrix4 scaled = ComputeScaledMatrix();
    // Only the x scale is tested: at x = 2 the model doubles while its companions keep their size,
    // but a scale of (1, 2, 1) gives all of them the scaled matrix.
    const Matrix4 companion = scale.x != 1.0f ? ComputeUnscaledMatrix() : scaled;
    if (GetModel() != nullptr)
        PlaceObject(*GetModel(), scaled);
    if (GetEffect() != nullptr)
        PlaceObject(*GetEffect(), companion);
    if (attached_)
        PlaceObject(*attached_, companion);
}
