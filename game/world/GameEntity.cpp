/*
 * Carries an entity's position, axes and scale over to the engine model and effect it owns. Init
 * or the setters create those objects, and UpdateWorldMatrix then builds the matrices from the
 * transform and writes them to both. Changing the transform or scale alone does not move anything
 * drawn until UpdateWorldMatrix runs. Model and effect are each optional, so the methods check for
 * them before use, and effect changes such as visibility and looping also wait for its resource to
 * load.
 */
#include "game/world/GameEntity.h"

#include "core/VectorMath.h"
#include "scene/ModelObject.h"
#include "scene/VisualEffect.h"
#include "scene/VisualEffectObject.h"

GameEntity::GameEntity() = default;
// Defined here, where ModelObject and VisualEffectObject are complete types, as the unique_ptr
// members need for deletion.
GameEntity::~GameEntity() = default;

void GameEntity::Init(const Vector4& where, float yawDegrees, float pitchDegrees, float scaleValue,
                      const char* meshFile, const char* effectFile, bool meshOption, bool asynchronous)
{
    position = where;
    // The axes return to their unit directions before turning, so a second Init does not add to
    // the earlier rotation. Yaw comes before pitch, and swapping them would give another
    // orientation.
    up = {0.0f, 1.0f, 0.0f, 0.0f};
    forward = {0.0f, 0.0f, 1.0f, 0.0f};
    RotateAroundUp(DegreesToRadians(yawDegrees));
    RotateAroundSide(DegreesToRadians(pitchDegrees));
    scale = {scaleValue, scaleValue, scaleValue, scaleValue};
    effectScaleFlag_ = false;

    model_.reset();
    if (meshFile != nullptr)
        model_ = std::make_unique<ModelObject>(meshFile, asynchronous, meshOption);
    effect_.reset();
    if (effectFile != nullptr)
        effect_ = std::make_unique<VisualEffectObject>(effectFile, asynchronous, false);
    // An asynchronous entity leaves with its transform set but its objects unplaced, so the owner
    // has to call UpdateWorldMatrix later.
    if (asynchronous)
        return;
    if (effect_)
        effect_->SetScale(scaleValue, scaleValue, false);
    if (model_)
        model_->UseDefaultAnimation();
    UpdateWorldMatrix();
}

void GameEntity::SetModel(const char* meshFile, bool meshOption, bool asynchronous)
{
    model_.reset();
    if (meshFile != nullptr)
        model_ = std::make_unique<ModelObject>(meshFile, asynchronous, meshOption);
}

void GameEntity::SetEffect(const char* effectFile, bool asynchronous)
{
    effect_.reset();
    if (effectFile == nullptr)
        return;
    effect_ = std::make_unique<VisualEffectObject>(effectFile, asynchronous, false);
    // The new effect gets its scale here but no placement, which waits for the next
    // UpdateWorldMatrix.
    if (!asynchronous)
        effect_->SetScale(scale.x, scale.x, effectScaleFlag_);
}

void GameEntity::ReleaseEngineObjects()
{
    // Position, axes and scale survive, so SetModel and SetEffect can give the entity new objects
    // afterwards.
    model_.reset();
    effect_.reset();
}

bool GameEntity::IsEffectLoaded() const
{
    // The order matters: the effect object must exist before its resource handle is read, and the
    // handle must be set before it is asked whether it has loaded.
    return effect_ && effect_->effect.Get() != nullptr && effect_->effect->IsLoaded();
}

void GameEntity::SetVisible(SceneObject& object, bool visible)
{
    if (visible)
        object.flags |= SceneObject::kFlagVisible;
    else
        object.flags &= ~SceneObject::kFlagVisible;
}

void GameEntity::Show()
{
    if (model_)
        SetVisible(*model_, true);
    if (IsEffectLoaded())
        SetVisible(*effect_, true);
}

void GameEntity::Hide()
{
    if (model_)
        SetVisible(*model_, false);
    // A call made before the effect has loaded is not remembered for it, so it must be repeated
    // after loading.
    if (IsEffectLoaded())
        SetVisible(*effect_, false);
}

void GameEntity::SetScale(float scaleValue, bool effectFlag)
{
    SetScaleVector({scaleValue, scaleValue, scaleValue, scaleValue}, effectFlag);
}

void GameEntity::SetScaleVector(const Vector4& scaleVector, bool effectFlag)
{
    // Without an effect the previous value equals the new one. Only x is compared, so a change of
    // y, z or the flag alone is stored without reaching the effect here.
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

// Leaves out untouched when it returns false, so callers must test the result before reading the
// matrix.
bool GameEntity::FindDummyMatrix(const char* name, Matrix4& out) const
{
    if (!model_ || name == nullptr)
        return false;
    const SkeletonBone* dummy = model_->GetSkeletonBone(model_->FindBone(String(name)));
    if (dummy == nullptr)
        return false;
    out = dummy->GetLocal();
    return true;
}

Vector4 GameEntity::FindDummy(const char* name) const
{
    Matrix4 dummy;
    if (!FindDummyMatrix(name, dummy))
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4& translation = dummy.rows[3];
    // The offset is in the entity's own axes, neither rotated nor moved to its position. A dummy
    // at (1, 2, 0) under scale 2 gives (2, 4, 0).
    return {translation.x * scale.x, translation.y * scale.y, translation.z * scale.z, translation.w * scale.w};
}

Matrix4 GameEntity::GetDummyMatrix(const char* name) const
{
    Matrix4 dummy;
    return FindDummyMatrix(name, dummy) ? dummy : IdentityMatrix();
}

Matrix4 GameEntity::GetWorldMatrix() const
{
    if (model_)
        return model_->worldMatrix;
    return effect_ ? effect_->worldMatrix : IdentityMatrix();
}

void GameEntity::SetRenderLayer()
{
    if (model_)
        model_->renderLayer = kEntityRenderLayer;
    if (effect_)
        effect_->renderLayer = kEntityRenderLayer;
}

void GameEntity::ClearRenderLayer()
{
    if (model_)
        model_->renderLayer = 0;
    if (effect_)
        effect_->renderLayer = 0;
}

Matrix4 GameEntity::ComputeUnscaledMatrix() const
{
    Matrix4 rotation;
    BuildOrientationMatrix(up, forward, {0.0f, 0.0f, 0.0f, 0.0f}, rotation);
    Matrix4 translation = IdentityMatrix();
    translation.rows[3] = {position.x, position.y, position.z, 1.0f};
    // Matrices here keep translation in the last row, so rotating first leaves the position as it
    // is. In the reverse order the position would be swung around the origin.
    return MultiplyMatrices(rotation, translation);
}

Matrix4 GameEntity::ComputeScaledMatrix() const
{
    Matrix4 scaling = IdentityMatrix();
    scaling.rows[0].x = scale.x;
    scaling.rows[1].y = scale.y;
    scaling.rows[2].z = scale.z;
    // Scaling on the left acts along the entity's own axes and leaves its position unscaled. The w
    // of scale plays no part.
    return MultiplyMatrices(scaling, ComputeUnscaledMatrix());
}

void GameEntity::PlaceObject(SceneObject& object, const Matrix4& matrix)
{
    object.localMatrix = matrix;
    object.worldMatrix = matrix;
}

void GameEntity::UpdateWorldMatrix()
{
    if (!model_ && !effect_)
        return;
    const Matrix4 scaled = ComputeScaledMatrix();
    if (model_)
        PlaceObject(*model_, scaled);
    if (!effect_)
        return;
    // At scale 2 the model gets the scaled matrix, while the effect gets the unscaled one plus
    // SetScale(2, 2), so the scale is not applied to it twice. Only x decides which way is taken.
    if (scale.x != 1.0f)
    {
        PlaceObject(*effect_, ComputeUnscaledMatrix());
        if (scaleEffect_)
            effect_->SetScale(scale.x, scale.x, effectScaleFlag_);
        return;
    }
    // The model was placed just above, so its world matrix is the one computed in this call.
    PlaceObject(*effect_, model_ ? model_->worldMatrix : scaled);
}
