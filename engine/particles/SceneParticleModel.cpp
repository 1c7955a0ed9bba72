/*
 * Adapts a scene model object or a model instance to the interface the particle code uses for
 * models. The model is owned through its base pointer, and calls that suit both kinds go through
 * that. Where the kinds differ, the code tests object_ and otherwise uses instance_, so one of the
 * two must be set; animation and time then come from the object itself or from layer 0 of the
 * instance.
 */
#include "particles/SceneParticleModel.h"

#include "scene/AnimationManager.h"
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"

// The typed pointer is read from model_ because the parameter is empty after the move; this relies
// on model_ being declared first.
SceneParticleModel::SceneParticleModel(std::unique_ptr<ModelObject> model)
    : model_(std::move(model)), object_(static_cast<ModelObject*>(model_.get()))
{
}

SceneParticleModel::SceneParticleModel(std::unique_ptr<ModelInstance> model)
    : model_(std::move(model)), instance_(static_cast<ModelInstance*>(model_.get()))
{
}

SceneParticleModel::~SceneParticleModel() = default;

std::unique_ptr<ParticleModel> SceneParticleModel::Make(const String& modelName, const String& animation)
{
    auto model = std::make_unique<ModelObject>(modelName.CStr(), true, true);
    if (!animation.IsEmpty())
        model->SetAnimation(GetAnimationManager()->GetAnimation(animation.CStr(), false));
    return std::make_unique<SceneParticleModel>(std::move(model));
}

Animation* SceneParticleModel::GetAnimation() const
{
    return object_ != nullptr ? object_->animation.Get() : instance_->layerAnimation[0].Get();
}

bool SceneParticleModel::HasAnimation() const
{
    return GetAnimation() != nullptr;
}

bool SceneParticleModel::HasModelResource() const
{
    return static_cast<bool>(model_->resource);
}

void SceneParticleModel::WaitModelLoaded()
{
    if (model_->resource)
        model_->resource->WaitLoaded();
}

void SceneParticleModel::WaitAnimationLoaded()
{
    if (Animation* animation = GetAnimation())
        animation->WaitLoaded();
}

void SceneParticleModel::Update()
{
    model_->Update();
}

std::int32_t SceneParticleModel::AnimationFrameSpan() const
{
    const Animation* animation = GetAnimation();
    if (animation == nullptr)
        return 0;
    // Both ends become signed before subtracting: frames 10 to 40 give 30, and a last frame below
    // the first gives a negative span.
    return static_cast<std::int32_t>(animation->GetLastFrame()) - static_cast<std::int32_t>(animation->GetFirstFrame());
}

float SceneParticleModel::AnimationTime() const
{
    return object_ != nullptr ? object_->time : instance_->layerTime[0];
}

bool SceneParticleModel::HasPendingReset() const
{
    return instance_ != nullptr && instance_->HasPendingReset();
}

void SceneParticleModel::SetAnimationTime(float time)
{
    if (object_ != nullptr)
    {
        object_->time = time;
    }
    else
    {
        instance_->layerTime[0] = time;
        instance_->ClearPendingReset();
    }
    model_->flags |= ModelSceneObject::kFlagPoseDirty;
}

void SceneParticleModel::SetLocalMatrix(const Matrix4& matrix)
{
    model_->localMatrix = matrix;
}

void SceneParticleModel::SetActive()
{
    model_->flags |= SceneObject::kFlagVisible;
}
