/*
 * Plays one shared effect as a scene object, through an instance made only once the effect has
 * loaded. Update makes the instance and sets the ready flag, without which UpdateTransform, Render
 * and Intersect do nothing. UpdateTransform then stores the world matrix that Render uses to
 * advance and draw the effect. A Render that gets as far as drawing sets drawnThisFrame, which
 * DrawLate and Draw2D require.
 */
#include "scene/VisualEffectObject.h"

#include "core/VectorMath.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "scene/VisualEffect.h"
#include "scene/VisualEffectManager.h"

namespace
{
    // The current camera's view matrix, brought up to date; the identity
    // while the renderer has no camera.
    Matrix4 CurrentEffectViewMatrix()
    {
        Renderer* renderer = PeekRenderer();
        Matrix4 view = IdentityMatrix();
        if (renderer != nullptr && renderer->camera != nullptr)
            renderer->camera->GetViewMatrix(view);
        return view;
    }

    bool IsEffectBoxSeen(const Vector4& boxMin, const Vector4& boxMax)
    {
        Renderer* renderer = PeekRenderer();
        return renderer != nullptr && renderer->IsBoxVisible(boxMin, boxMax, IdentityMatrix(), false, false);
    }
}

VisualEffectObject::VisualEffectObject(const char* name, bool asynchronous, bool screenSpace)
    : fileName(name != nullptr ? name : "")
{
    if (screenSpace)
        flags |= kFlagScreenSpace;
    effect = GetVisualEffectManager()->GetEffect(name, screenSpace, asynchronous, false);
    // Taken once and kept, so an instance made after a reload starts from the same random numbers
    // as the first.
    if (effect)
        randomSeed = effect->NextRandomSeed();
}

VisualEffectObject::~VisualEffectObject()
{
    // The instance goes first because it holds references to the effect, which could not be freed
    // while the instance lived.
    DeleteInstance();
    effect.Release();
}

void VisualEffectObject::DeleteInstance()
{
    delete instance;
    instance = nullptr;
}

// Needs an effect and no current instance, whose pointer would be overwritten. CreateInstance
// waits for a pending load, so a caller that must not block checks IsLoaded first, as Update does.
void VisualEffectObject::SetUpInstance()
{
    instance = effect->CreateInstance(this, randomSeed);
    if (scaleA != 1.0f || scaleB != 1.0f)
        effect->SetScale(instance, scaleA, scaleB, false);
    if ((flags & kFlagPaused) != 0)
        effect->Pause(instance);
    if ((flags & kFlagEmittingStopped) != 0)
        effect->StopEmitting(instance);
}

std::int32_t VisualEffectObject::Update()
{
    if (!effect)
        return 0;
    if ((flags & kFlagSetUp) == 0)
    {
        if (!effect->IsLoaded())
            return 0;
        // SetLooping may already have made the instance without setting the flags; making another
        // here would lose its looping state.
        if (instance == nullptr)
            SetUpInstance();
        flags |= kFlagSetUp | kFlagReady;
    }
    ResolveAttachment();
    return CallUpdateCallback();
}

std::int32_t VisualEffectObject::UpdateTransform()
{
    if ((flags & kFlagReady) == 0)
        return 0;
    ComputeWorldMatrix(worldMatrix, kOwnFrame);
    return CallTransformCallback();
}

Matrix4& VisualEffectObject::ComputeWorldMatrix(Matrix4& out, std::int32_t)
{
    return ComputeFrameMatrix(out);
}

Matrix4& VisualEffectObject::GetBoneWorldMatrix(Matrix4& out, std::int32_t)
{
    // The matrix stored by the last UpdateTransform, whatever the index; nothing is recomputed.
    out = worldMatrix;
    return out;
}

std::int32_t VisualEffectObject::Render()
{
    if (!effect || (flags & kFlagReady) == 0 || HasPendingAncestor())
        return 0;
    drawnThisFrame = false;
    // Runs before the visibility test, so an effect out of view still advances in time. When the
    // box is not seen, drawnThisFrame stays false and DrawLate skips the object too.
    effect->Update(instance, CurrentEffectViewMatrix(), worldMatrix, instanceParam1, instanceParam2);
    if ((flags & (kFlagNoCulling | kFlagScreenSpace)) == 0)
    {
        Vector4 boxMin;
        Vector4 boxMax;
        effect->GetBounds(instance, worldMatrix, boxMin, boxMax);
        if (!IsEffectBoxSeen(boxMin, boxMax))
            return 0;
    }
    effect->Draw(instance, CurrentEffectViewMatrix(), worldMatrix, instanceParam1, instanceParam2);
    drawnThisFrame = true;
    return CallRenderCallback();
}

float VisualEffectObject::Intersect(const Vector4& origin, const Vector4& direction, bool updateFirst)
{
    if (!effect || (flags & kFlagReady) == 0)
        return -1.0f;
    if (updateFirst)
        UpdateChain();
    return effect->Intersect(instance, worldMatrix, origin, direction);
}

void VisualEffectObject::Stop()
{
    if (effect)
        effect->Stop(instance);
}

void VisualEffectObject::Pause()
{
    if (!effect)
        return;
    // Kept on the object because the instance may not exist yet: the call below then does nothing,
    // and SetUpInstance pauses the instance once it is made. Stop and Restart keep no such record,
    // so before that point they have no effect.
    flags |= kFlagPaused;
    effect->Pause(instance);
}

void VisualEffectObject::Play()
{
    if (!effect)
        return;
    flags &= ~kFlagPaused;
    effect->Play(instance);
}

void VisualEffectObject::StopEmitting()
{
    if (!effect)
        return;
    flags |= kFlagEmittingStopped;
    effect->StopEmitting(instance);
}

void VisualEffectObject::StartEmitting(bool flag)
{
    if (!effect)
        return;
    flags &= ~kFlagEmittingStopped;
    effect->StartEmitting(instance, flag);
}

void VisualEffectObject::SetScale(float a, float b, bool rescale)
{
    if (!effect)
        return;
    // The scale outlives the instance, but rescale does not: SetUpInstance passes false for it.
    scaleA = a;
    scaleB = b;
    effect->SetScale(instance, a, b, rescale);
}

void VisualEffectObject::Restart(std::int32_t frame)
{
    if (effect)
        effect->Restart(instance, frame);
}

bool VisualEffectObject::IsFinished()
{
    return effect && effect->IsFinished(instance);
}

void VisualEffectObject::SetLooping(bool flag)
{
    if (!effect)
        return;
    // Looping is not stored on the object as pause and scale are, so an instance must exist now to
    // receive it.
    if (instance == nullptr)
    {
        effect->WaitLoaded();
        SetUpInstance();
    }
    effect->SetLooping(instance, flag);
}

void VisualEffectObject::DrawLate()
{
    if (effect && drawnThisFrame && (flags & kFlagScreenSpace) == 0)
        effect->DrawLate(instance, CurrentEffectViewMatrix(), worldMatrix);
}

void VisualEffectObject::Draw2D(Layer2D* layer, float x, float y, float scaleX, float scaleY)
{
    if (effect && drawnThisFrame && (flags & kFlagScreenSpace) != 0)
        effect->Draw2D(instance, CurrentEffectViewMatrix(), worldMatrix, layer, x, y, scaleX, scaleY);
}

void VisualEffectObject::ReleaseEffect()
{
    // Without a file name ReloadEffect could not find the effect again, so the object keeps it.
    if (fileName.IsEmpty())
        return;
    DeleteInstance();
    effect.Release();
}

void VisualEffectObject::ReloadEffect()
{
    if (fileName.IsEmpty())
        return;
    // An instance still held belongs to the effect about to be replaced.
    DeleteInstance();
    effect = GetVisualEffectManager()->GetEffect(fileName.CStr(), (flags & kFlagScreenSpace) != 0, false, false);
    if (!effect)
        return;
    SetUpInstance();
    flags |= kFlagSetUp | kFlagReady;
}
