#include "game/world/GameEntity.h"

#include "core/VectorMath.h"
#include "scene/VisualEffect.h"
#include "scene/VisualEffectObject.h"

GameEntity::GameEntity() = default;
GameEntity::~GameEntity() = default;

void GameEntity::Init(const Vector4& where, float yawDegrees, float pitchDegrees, float scaleValue,
                      const char* effectFile, bool asynchronous)
{
    position = where;
    up = {0.0f, 1.0f, 0.0f, 0.0f};
    forward = {0.0f, 0.0f, 1.0f, 0.0f};
    RotateAroundUp(DegreesToRadians(yawDegrees));
    RotateAroundSide(DegreesToRadians(pitchDegrees));
    scale = {scaleValue, scaleValue, scaleValue, scaleValue};
    effectScaleFlag_ = false;

    effect_.reset();
    if (effectFile != nullptr)
        effect_ = std::make_unique<VisualEffectObject>(effectFile, asynchronous, false);
    if (asynchronous)
        return;
    if (effect_)
        effect_->SetScale(scaleValue, scaleValue, false);
    UpdateWorldMatrix();
}

void GameEntity::SetEffect(const char* effectFile, bool asynchronous)
{
    effect_.reset();
    if (effectFile == nullptr)
        return;
    effect_ = std::make_unique<VisualEffectObject>(effectFile, asynchronous, false);
    if (!asynchronous)
        effect_->SetScale(scale.x, scale.x, effectScaleFlag_);
}

void GameEntity::ReleaseEngineObjects()
{
    effect_.reset();
}

bool GameEntity::IsEffectLoaded() const
{
    return effect_ && effect_->effect.Get() != nullptr && effect_->effect->IsLoaded();
}

void GameEntity::Show()
{
    if (IsEffectLoaded())
        effect_->flags |= SceneObject::kFlagVisible;
}

void GameEntity::Hide()
{
    if (IsEffectLoaded())
        effect_->flags &= ~SceneObject::kFlagVisible;
}

void GameEntity::SetScale(float scaleValue, bool effectFlag)
{
    SetScaleVector({scaleValue, scaleValue, scaleValue, scaleValue}, effectFlag);
}

void GameEntity::SetScaleVector(const Vector4& scaleVector, bool effectFlag)
{
    const float previous = effect_ ? effect_->scaleA : scaleVector.x;
    scale = scaleVector;
    effectScaleFlag_ = effectFlag;
    if (IsEffectLoaded() && previous != scaleVector.x)
        effect_->SetScale(scaleVector.x, scaleVector.x, effectFlag);
}

void GameEntity::SetEffectLooping(bool looping)
{
    if (IsEffectLoaded())
        effect_->SetLooping(looping);
}

Matrix4 GameEntity::GetWorldMatrix() const
{
    return effect_ ? effect_->worldMatrix : IdentityMatrix();
}

void GameEntity::SetRenderLayer()
{
    if (effect_)
        effect_->renderLayer = kEntityRenderLayer;
}

void GameEntity::ClearRenderLayer()
{
    if (effect_)
        effect_->renderLayer = 0;
}

Matrix4 GameEntity::ComputeUnscaledMatrix() const
{
    Matrix4 rotation;
    BuildOrientationMatrix(up, forward, {0.0f, 0.0f, 0.0f, 0.0f}, rotation);
    Matrix4 translation = IdentityMatrix();
    translation.rows[3] = {position.x, position.y, position.z, 1.0f};
    return MultiplyMatrices(rotation, translation);
}

Matrix4 GameEntity::ComputeScaledMatrix() const
{
    Matrix4 scaling = IdentityMatrix();
    scaling.rows[0].x = scale.x;
    scaling.rows[1].y = scale.y;
    scaling.rows[2].z = scale.z;
    return MultiplyMatrices(scaling, ComputeUnscaledMatrix());
}

void GameEntity::PlaceEffect(const Matrix4& matrix)
{
    // The effect hangs on nothing, so its own placement is its world
    // matrix; both are set so the matrix holds before the next frame.
    effect_->localMatrix = matrix;
    effect_->worldMatrix = matrix;
}

void GameEntity::UpdateWorldMatrix()
{
    if (!effect_)
        return;
    if (scale.x != 1.0f)
    {
        PlaceEffect(ComputeUnscaledMatrix());
        if (scaleEffect_)
            effect_->SetScale(scale.x, scale.x, effectScaleFlag_);
        return;
    }
    PlaceEffect(ComputeScaledMatrix());
}
