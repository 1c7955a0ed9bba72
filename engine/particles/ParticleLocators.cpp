/*
 * Puts an emitter into the frame of a bone on the model that its effect's owner hangs from.
 * AttachToLocator settles the whole frame before it touches the matrix stack, so a false return
 * leaves nothing to pop. ParticleCenterTranslation serves it both as the fallback position and as
 * the extra offset of centre emitters.
 */
#include "particles/ParticleLocators.h"

#include "particles/EmitterState.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleSceneObject.h"

#include "core/String.h"
#include "core/VectorMath.h"

Vector4 ParticleCenterTranslation(const ParticleSceneObject& parent)
{
    const std::int32_t center = parent.FindLocator(String("CENTER"));
    if (center < 0 || !parent.IsBoneValid(center))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    Matrix4 m;
    parent.GetBoneWorldMatrix(m, center);
    return {m.rows[3].x, m.rows[3].y, m.rows[3].z, 1.0f};
}

bool AttachToLocator(const ParticleEffectRuntime& runtime, const EmitterState& state)
{
    const std::int32_t attachKind = state.emitter->attachKind;
    if ((attachKind != 2 && attachKind != 3) || runtime.owner == nullptr)
        return false;
    const ParticleSceneObject* parent = runtime.owner->GetParent();
    if (parent == nullptr || !parent->HasLocators())
        return false;

    const bool center = (state.flags & EmitterState::kCenterLocator) != 0;
    Matrix4 frame = IdentityMatrix();
    // Without a usable bone only a centre emitter goes on, and it gets a position with no
    // rotation.
    if (state.locatorId == -1 || !parent->IsBoneValid(state.locatorId))
    {
        if (!center)
            return false;
        frame.rows[3] = ParticleCenterTranslation(*parent);
    }
    else
    {
        parent->GetBoneWorldMatrix(frame, state.locatorId);
        // Kind 3 follows the bone's position only; kind 2 keeps its full matrix.
        if (attachKind == 3)
        {
            const Vector4 translation = frame.rows[3];
            frame = IdentityMatrix();
            frame.rows[3] = translation;
        }
        if (center && kCenterEmittersAddCenterAgain)
        {
            const Vector4 extra = ParticleCenterTranslation(*parent);
            frame.rows[3] = {frame.rows[3].x + extra.x, frame.rows[3].y + extra.y, frame.rows[3].z + extra.z, 1.0f};
        }
    }
    // The order matters: the push saves the current matrix, the assignment overwrites it, and the
    // composition multiplies by the saved copy.
    PushParticleMatrix();
    GetParticleMatrix() = frame;
    ComposeParticleMatrix();
    return true;
}
