/*
 * Works out where an emitter sits and how it is turned: at its owner, at a locator of the owner's
 * parent, or at a point given when it is started. GetEmitterOriginMatrix chooses the anchor and
 * reports which kind of matrix it found; GetEmitterOrigin passes on just its position and angle
 * bytes. GetLocatorOffset gives the locator's translation without any world matrix applied.
 * PlaceStartedEmitter writes the local and world placement into the emitter state, first the bare
 * placement and then the definition's offsets on top of the world values.
 */
#include "particles/EmitterEntry.h"
#include "particles/EmitterState.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleLocators.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleSceneObject.h"
#include "particles/ParticleValues.h"
#include "particles/ParticleVectors.h"

#include "core/VectorMath.h"

#include <cmath>
#include <numbers>

namespace
{
// Half a turn is pi radians or 128 units.
constexpr float kUnitsPerRadian = 128.0f / std::numbers::pi_v<float>;

Vector4 Translation(const Matrix4& m)
{
    return {m.rows[3].x, m.rows[3].y, m.rows[3].z, 1.0f};
}

bool IsLocatorAttached(const ParticleEmitterData& emitter)
{
    return emitter.attachKind == 2 || emitter.attachKind == 3;
}

float HeightOffset(const ParticleEffectRuntime& runtime, const EmitterState& state)
{
    // An emitter without an entry counts as one that ends and takes the second offset.
    const bool endless = state.entry != nullptr && state.entry->LoopsForEver();
    return runtime.heightOffsets[endless ? 0 : 1];
}

// The look-along rotation for a direction, with z up: false when the
// direction is zero or vertical, which has no such rotation.
bool LookAlong(const Vector4& direction, Matrix4& m)
{
    // Forward points against the direction. For the direction (1, 0, 0), forward is (-1, 0, 0),
    // right (0, -1, 0) and up (0, 0, 1).
    const Vector4 forward = Normalize3({-direction.x, -direction.y, -direction.z, 0.0f});
    const Vector4 side = Cross3({0.0f, 0.0f, 1.0f, 0.0f}, forward);
    const float sideLength = std::sqrt(Dot3(side, side));
    // A vertical direction is parallel to z and leaves a side of length zero. Written as a
    // negation, the first test also catches NaN. The matrix is not touched before this point, so a
    // caller keeps its own on failure.
    if (!(sideLength > 0.0f) || !std::isfinite(sideLength) || Dot3(forward, forward) == 0.0f)
        return false;
    const Vector4 right = {side.x / sideLength, side.y / sideLength, side.z / sideLength, 0.0f};
    const Vector4 up = Cross3(forward, right);
    m = IdentityMatrix();
    // The three axes become the columns, so each row gathers one component of right, up and
    // forward.
    for (int row = 0; row < 3; ++row)
        m.rows[row] = {(&right.x)[row], (&up.x)[row], (&forward.x)[row], 0.0f};
    return true;
}
} // namespace

ParticleEffectRuntime::Origin ParticleEffectRuntime::GetEmitterOriginMatrix(const EmitterState& state) const
{
    Origin result;
    result.angles[0] = angles[0];
    result.angles[1] = angles[1];
    result.angles[2] = angles[2];
    const ParticleSceneObject* parent = owner != nullptr ? owner->GetParent() : nullptr;
    // Anything that rules out a locator falls back to the owner, or to the effect's own origin
    // when there is no owner. The branch after this one has a parent, and therefore an owner, so
    // it uses owner without a test.
    if ((flags & kExplicitPosition) != 0 || parent == nullptr || !parent->HasLocators())
    {
        if (owner != nullptr)
        {
            result.matrix = owner->GetWorldMatrix();
            result.position = Translation(result.matrix);
            result.matrixValid = true;
            result.ownerMatrix = true;
        }
        else
        {
            // matrixValid is not set here. MakeFrame reads it and turns by the angle bytes instead
            // of a matrix when it is false.
            result.matrix = IdentityMatrix();
            result.position = origin;
        }
    }
    else
    {
        std::int32_t locator = -1;
        // A locator the emitter names wins over the bone the owner hangs on; -1 means neither is
        // there.
        const bool byName = IsLocatorAttached(*state.emitter) && state.locatorId >= 0;
        if (byName)
            locator = state.locatorId;
        else if (owner->GetParentBone() != -1)
            locator = owner->GetParentBone();
        const bool center = (state.flags & EmitterState::kCenterLocator) != 0;
        result.matrixValid = true;
        if (locator >= 0 && parent->IsBoneValid(locator))
        {
            const Matrix4& base =
                parent->GetParent() != nullptr ? owner->GetWorldMatrix() : parent->GetWorldMatrix();
            Matrix4 located;
            parent->GetBoneWorldMatrix(located, locator);
            // Attach kind 3 follows the locator's place but not its turn, so just the translation
            // survives.
            if (byName && state.emitter->attachKind == 3)
            {
                const Vector4 translation = located.rows[3];
                located = IdentityMatrix();
                located.rows[3] = translation;
            }
            // Added before the multiplication, so the extra is turned by the base matrix along
            // with the locator.
            if (center && kCenterEmittersAddCenterAgain)
            {
                const Vector4 extra = ParticleCenterTranslation(*parent);
                located.rows[3].x += extra.x;
                located.rows[3].y += extra.y;
                located.rows[3].z += extra.z;
            }
            result.matrix = MultiplyMatrices(located, base);
        }
        else
        {
            result.matrix = owner->GetWorldMatrix();
        }
        result.position = Translation(result.matrix);
        // Without a usable locator the centre moves position alone. The translation in
        // result.matrix stays at the owner, so the two can differ; read position for the place.
        if (!(locator >= 0 && parent->IsBoneValid(locator)) && center)
        {
            const Vector4 extra = TransformDirection(owner->GetWorldMatrix(), ParticleCenterTranslation(*parent));
            result.position.x += extra.x;
            result.position.y += extra.y;
            result.position.z += extra.z;
        }
    }
    // The order matters: the ground replaces the height, and the height offset then goes on top of
    // it.
    if ((flags & kOriginOnGround) != 0)
        result.position.z = kParticleGroundHeight;
    if ((flags & kHeightOffset) != 0)
        result.position.z += HeightOffset(*this, state);
    return result;
}

void ParticleEffectRuntime::GetEmitterOrigin(const EmitterState& state, Vector4& position,
                                             std::uint8_t anglesOut[3]) const
{
    const Origin result = GetEmitterOriginMatrix(state);
    position = result.position;
    for (int axis = 0; axis < 3; ++axis)
        anglesOut[axis] = result.angles[axis];
}

Vector4 ParticleEffectRuntime::GetLocatorOffset(const EmitterState& state) const
{
    const ParticleSceneObject* parent = owner != nullptr ? owner->GetParent() : nullptr;
    if (parent == nullptr || !parent->HasLocators() || !IsLocatorAttached(*state.emitter))
        return {};
    // An id of -1 falls back to the owner's parent bone, as in GetEmitterOriginMatrix.
    const std::int32_t locator = state.locatorId == -1 ? owner->GetParentBone() : state.locatorId;
    const bool center = (state.flags & EmitterState::kCenterLocator) != 0;
    Vector4 result;
    if (locator >= 0 && parent->IsBoneValid(locator))
    {
        Matrix4 located;
        parent->GetBoneWorldMatrix(located, locator);
        result = Translation(located);
    }
    // Applies without a valid bone too, and the centre alone is then the offset.
    if (center)
    {
        const Vector4 extra = ParticleCenterTranslation(*parent);
        result.x += extra.x;
        result.y += extra.y;
        result.z += extra.z;
        result.w = 1.0f;
    }
    return result;
}

void ParticleEffectRuntime::PlaceStartedEmitter(EmitterState& state, const Vector4& point, const Vector4* direction)
{
    state.flags |= EmitterState::kStartedExplicitly;
    const ParticleEmitterData& emitter = *state.emitter;
    const bool offsetPosition = (emitter.spawnFlags & kOffsetWorldPosition) != 0;
    const bool offsetAngles = (emitter.spawnFlags & kOffsetWorldAngles) != 0;
    // Pairs 0-2 are the position offset and 3-5 the angles. The random numbers come from the
    // state, so the same pair gives the same value when asked again.
    auto value = [&](std::size_t pair) { return EmitterValue(emitter, pair, 0, state.emitterRandoms[pair]); };
    // Emitters not of attach kind 1 ignore the point and the direction. They take just the
    // definition's offsets, unturned, and with neither flag set their placement stays as it was.
    if (emitter.attachKind != 1)
    {
        if (offsetPosition)
            for (std::size_t axis = 0; axis < 3; ++axis)
                state.worldPosition[axis] = value(axis) * spatialScale;
        if (offsetAngles)
            for (std::size_t axis = 0; axis < 3; ++axis)
                state.worldAngles[axis] = value(3 + axis);
        return;
    }

    state.worldPosition[0] = state.localPosition[0] = point.x;
    state.worldPosition[1] = state.localPosition[1] = point.y;
    float z = point.z;
    if ((flags & kHeightOffset) != 0)
    {
        const ParticleSceneObject* parent = owner != nullptr ? owner->GetParent() : nullptr;
        // The height comes from the parent's local matrix where there is one, and the point's own
        // z is then dropped.
        z = (parent != nullptr ? parent->GetLocalMatrix().rows[3].z : point.z) + HeightOffset(*this, state);
    }
    // With lift, world z is the local z plus the ground height; without it the two are equal. On
    // the ground with lift, the local z is therefore 0.
    if (emitter.emitterOnGround)
    {
        state.worldPosition[2] = kParticleGroundHeight;
        state.localPosition[2] = emitter.emitterLift ? 0.0f : kParticleGroundHeight;
    }
    else
    {
        state.worldPosition[2] = z;
        state.localPosition[2] = emitter.emitterLift ? z - kParticleGroundHeight : z;
    }

    Matrix4 matrix = IdentityMatrix();
    float placed[3] = {static_cast<float>(angles[0]), static_cast<float>(angles[1]), static_cast<float>(angles[2])};
    // LookAlong fills the matrix as part of this test, and on failure a later branch replaces it.
    if (direction != nullptr && LookAlong(*direction, matrix))
    {
        const float m10 = matrix.rows[1].x;
        const float m11 = matrix.rows[1].y;
        const float m12 = matrix.rows[1].z;
        // The angles are read back from the second row. The direction (1, 0, 0) gives the row (-1,
        // 0, 0): atan2(-1, 0) is -64 units, wrapped to a yaw of 192, and the pitch is 0.
        float yaw = std::atan2(m10, m11) * kUnitsPerRadian;
        if (yaw < 0.0f)
            yaw += 256.0f;
        placed[0] = yaw;
        placed[1] = std::atan2(m12, std::sqrt(m10 * m10 + m11 * m11)) * kUnitsPerRadian;
        placed[2] = 0.0f;
    }
    else if (owner != nullptr)
    {
        // A direction that gives no rotation places as if none were given.
        matrix = owner->GetWorldMatrix();
        // The matrix carries the turn alone; the place is already in the position fields.
        matrix.rows[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    else
    {
        BuildRotation256(matrix, angles[0], angles[1], angles[2]);
    }
    state.matrix = std::make_unique<Matrix4>(matrix);
    // Both sets of angles start equal. The offset at the end goes into the world angles, and the
    // local ones stay bare.
    for (int axis = 0; axis < 3; ++axis)
        state.worldAngles[axis] = state.localAngles[axis] = placed[axis];

    if (offsetPosition)
    {
        Vector4 offset;
        for (std::size_t axis = 0; axis < 3; ++axis)
            (&offset.x)[axis] = value(axis) * spatialScale;
        // The offset is meant along the emitter's axes, so it is turned before it is added. x and
        // y add to the point, while z is worked out anew from the local height.
        offset = TransformDirection(matrix, offset);
        state.worldPosition[0] += offset.x;
        state.worldPosition[1] += offset.y;
        state.worldPosition[2] = StartedEmitterZ(emitter, state.localPosition[2], offset.z);
    }
    if (offsetAngles)
        for (std::size_t axis = 0; axis < 3; ++axis)
            state.worldAngles[axis] += value(3 + axis);
}
