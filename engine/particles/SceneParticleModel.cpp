#include "particles/SceneParticleModel.h"

#include "scene/AnimationManager.h"
#include "scene/ModelObject.h"

SceneParticleModel::SceneParticleModel(std::unique_ptr<ModelObject> model) : model_(std::move(model))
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

bool SceneParticleModel::HasAnimation() const
{
    return static_cast<bool>(model_->animation);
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
    if (model_->animation)
        model_->animation->WaitLoaded();
}

void SceneParticleModel::Update()
{
    model_->Update();
}

std::int32_t SceneParticleModel::AnimationFrameSpan() const
{
    if (!model_->animation)
        return 0;
    return static_cast<std::int32_t>(model_->animation->GetLastFrame()) -
           static_cast<std::int32_t>(model_->animation->GetFirstFrame());
}

float SceneParticleModel::AnimationTime() const
{
    return model_->time;
}

void SceneParticleModel::SetAnimationTime(float time)
{
    model_->time = time;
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
