/*
 * Gives a game entity a second, owned object, a model instance, and keeps it in step with the
 * entity: the overrides run the GameEntity version first, then do the same to the instance. The
 * setters return early without an instance, so they may be called before CreateInstance or after a
 * release. SetLayerAnimation and SetLayerWeight work as a pair through restartedLayers_: the first
 * sets a layer's bit, and the next accepted weight clears it.
 */
#include "game/world/InstanceEntity.h"

#include "scene/AnimationManager.h"
#include "scene/ModelInstance.h"

#include <cmath>

InstanceEntity::InstanceEntity() = default;
InstanceEntity::~InstanceEntity() = default;

void InstanceEntity::CreateInstance(const char* modelFile)
{
    // The restart bits belong to the old instance's layers, so they go with it. A null file name
    // leaves the entity without an instance.
    instance_.reset();
    restartedLayers_ = 0;
    if (modelFile != nullptr)
        instance_ = std::make_unique<ModelInstance>(modelFile, false, true);
}

bool InstanceEntity::IsInstanceVisible() const
{
    return instance_ && instance_->IsVisible();
}

void InstanceEntity::SetLayerWeight(std::uint32_t layer, float weight)
{
    if (!instance_ || layer >= kLayerCount)
        return;
    const std::uint32_t bit = 1u << layer;
    // A restarted layer takes its weight even when unchanged: weight 1 set again after a new
    // animation differs by 0, but the bit lets it through and the pose is marked.
    if (std::fabs(instance_->layerWeight[layer] - weight) <= kLeastChange && (restartedLayers_ & bit) == 0)
        return;
    restartedLayers_ &= ~bit;
    instance_->layerWeight[layer] = weight;
    instance_->flags |= ModelInstance::kFlagPoseDirty;
}

bool InstanceEntity::SetLayerAnimation(std::uint32_t layer, const char* animationName)
{
    if (!instance_ || layer >= kLayerCount || animationName == nullptr)
        return false;
    const RefHolder<Animation> animation = GetAnimationManager()->GetAnimation(animationName, false);
    if (!animation)
        return false;
    // Asking for the animation already on the layer leaves its time running, so an owner can
    // repeat the call without restarting it.
    if (animation.Get() == instance_->layerAnimation[layer].Get())
        return true;
    instance_->SetAnimation(layer, animation);
    instance_->layerTime[layer] = 0.0f;
    restartedLayers_ |= 1u << layer;
    return true;
}

void InstanceEntity::SetGatherLights(bool gather)
{
    if (!instance_)
        return;
    if (gather)
        instance_->flags |= SceneObject::kFlagGatherLights;
    else
        instance_->flags &= ~SceneObject::kFlagGatherLights;
}

void InstanceEntity::SetLightVector(const Vector4& vector)
{
    if (!instance_)
        return;
    float* stored[4] = {&instance_->lighting.lightVector.x, &instance_->lighting.lightVector.y,
                        &instance_->lighting.lightVector.z, &instance_->lighting.lightVector.w};
    const float given[4] = {vector.x, vector.y, vector.z, vector.w};
    for (std::size_t index = 0; index < 4; ++index)
    {
        // A skipped component keeps its stored value, so slow drift still adds up: with two steps
        // of 0.00006 the first is skipped, the second is 0.00012 away and is taken.
        if (std::fabs(*stored[index] - given[index]) <= kLeastChange)
            continue;
        *stored[index] = given[index];
        instance_->flags |= ModelInstance::kFlagPoseDirty;
    }
}

void InstanceEntity::ReleaseEngineObjects()
{
    GameEntity::ReleaseEngineObjects();
    instance_.reset();
    restartedLayers_ = 0;
}

void InstanceEntity::Show()
{
    GameEntity::Show();
    if (instance_)
        SetVisible(*instance_, true);
}

void InstanceEntity::Hide()
{
    GameEntity::Hide();
    if (instance_)
        SetVisible(*instance_, false);
}

void InstanceEntity::UpdateWorldMatrix()
{
    GameEntity::UpdateWorldMatrix();
    if (instance_)
        PlaceObject(*instance_, ComputeScaledMatrix());
}
