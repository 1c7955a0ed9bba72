/*
 * Gives new particles and sub-emitters their starting position, angles, and matrix or velocity.
 * SampleParticleShape picks a spot on the emitter's shape, RowFor and MakeFrame describe the space
 * it is placed in, and Place combines the two. PlaceParticle uses this for a particle of the
 * emitter itself, and PlaceChildEmitter samples the parent's shape to place a child emitter. The
 * frame is rebuilt from the emitter state on each call, so the state's world position and angles
 * must be up to date first.
 */
#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleAssets.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleShapeSample.h"
#include "particles/ParticleSteps.h"
#include "particles/ParticleValues.h"
#include "particles/ParticleVectors.h"

#include "core/TruncToInt32.h"
#include "core/VectorMath.h"

#include <algorithm>

namespace
{

// The five emission frames: the space of what is placed by how its emitter
// is attached.
enum class Row
{
    Relative,    // space 0
    WorldOwner,  // space 1, on the owner
    WorldOrigin, // space 1, at the origin or a locator
    OffsetOwner, // space 2, on the owner
    OffsetOrigin // space 2, at the origin or a locator
};

// Space decides first, and attach kind 1 then separates owner from origin. A space other than 1 or
// 2 is relative whatever the attachment.
Row RowFor(std::int32_t space, std::int32_t attachKind)
{
    if (space == 1)
        return attachKind == 1 ? Row::WorldOwner : Row::WorldOrigin;
    if (space == 2)
        return attachKind == 1 ? Row::OffsetOwner : Row::OffsetOrigin;
    return Row::Relative;
}

Matrix4 Rot(float yaw, float pitch, float roll)
{
    // Starting from the identity supplies the translation row and fourth components, which the
    // builder leaves alone.
    Matrix4 m = IdentityMatrix();
    BuildRotation(m, yaw, pitch, roll);
    return m;
}

Matrix4 Rot256(std::int32_t yaw, std::int32_t pitch, std::int32_t roll)
{
    Matrix4 m = IdentityMatrix();
    BuildRotation256(m, yaw, pitch, roll);
    return m;
}

// current composed with next: next applies first.
Matrix4 Then(const Matrix4& current, const Matrix4& next)
{
    // The operands are swapped on purpose: Then(frame, local) turns by local first and by frame
    // afterwards.
    return MultiplyMatrices(next, current);
}

Vector4 Turn(const Vector4& v, const Matrix4& m)
{
    return TransformDirection(m, v);
}

Vector4 Sized(const Vector4& v, const float (&sizes)[3])
{
    return {v.x * sizes[0], v.y * sizes[1], v.z * sizes[2], 0.0f};
}

// What the emitter's transform contributes in the chosen frame.
struct EmissionFrame
{
    Row row = Row::Relative;
    float emitterAngles[3] = {};
    // Rot(A), Rot(A - B), the moving and the curve-driven forms of F.
    Matrix4 emitterTurn = IdentityMatrix();
    // The moving and curve forms differ just for WorldOrigin, where one is built from the origin's
    // angle bytes and the other from the owner's matrix when there is one.
    Matrix4 movingTurn = IdentityMatrix();
    Matrix4 curveTurn = IdentityMatrix();
    // G x Rot(A.yaw, A.pitch + 64, A.roll) and Rot(B) x Rot(A), which the
    // direction shape uses at the origin.
    Matrix4 raisedOriginTurn = IdentityMatrix();
    Matrix4 originTurn = IdentityMatrix();
    // Added to the offset; in world rows z is split into height and rest.
    Vector4 base;
    // Place ignores base.z in the world rows and passes these two to GroundZ. Rest is the part
    // that survives when the particle is put on the ground.
    float height = 0.0f;
    float rest = 0.0f;
    float angles[3] = {};
};

struct GroundSwitches
{
    bool lifted = false;
    bool onGround = false;
};

// The ground rule of absolute placement.
float GroundZ(float height, float rest, GroundSwitches ground)
{
    // With g as the ground height, a height of 10 and a rest of 3 give 13 plain, 3 + g on the
    // ground, 13 - g lifted, and 3 with both. Whoever uses a lifted result adds g back later.
    if (ground.lifted)
        return ground.onGround ? rest : height + rest - kParticleGroundHeight;
    return ground.onGround ? rest + kParticleGroundHeight : height + rest;
}

struct Placement
{
    Vector4 position;
    float angles[3] = {};
    Vector4 velocity;
    Matrix4 matrix = IdentityMatrix();
    bool hasMatrix = false;
};

// Places a sample in the frame: curve-driven placements and sub-emitters
// get a matrix, moving particles a velocity of speed along the shape.
Placement Place(const ParticleShapeSample& sample, const EmissionFrame& frame, bool curveDriven, bool child,
                float speed, GroundSwitches ground)
{
    Placement out;
    // Children count as oriented whatever the definition says, and oriented placements use the
    // curve form of the turn.
    const bool oriented = curveDriven || child;
    const Matrix4& turn = oriented ? frame.curveTurn : frame.movingTurn;
    Vector4 offset;
    if (sample.kind == ParticleShapeSample::kDirection)
    {
        const float r = sample.radius;
        const Matrix4 local = Rot(sample.local[0], sample.local[1], sample.local[2]);
        // The direction shape lies along the local y axis at the sampled radius. The rows differ
        // in which end they use.
        const Vector4 down = {0.0f, -r, 0.0f, 0.0f};
        const Vector4 up = {0.0f, r, 0.0f, 0.0f};
        const Matrix4 moving = Then(frame.movingTurn, local);
        Vector4 radial;
        Vector4 sized;
        if (frame.row == Row::Relative)
        {
            // A relative frame has no turn of its own, so the local rotation is the whole
            // orientation.
            radial = Turn(curveDriven ? up : down, local);
            sized = Sized(radial, sample.sizes);
            out.matrix = local;
        }
        else if (frame.row == Row::WorldOrigin)
        {
            // The raised turn has a quarter turn, 64 units, of pitch built in. The level form used
            // for children adds its quarter turn to the matrix afterwards instead.
            const Matrix4 raised = Then(frame.raisedOriginTurn, local);
            if (child)
            {
                const Matrix4 level = Then(frame.curveTurn, local);
                radial = Turn(down, level);
                // The sizes apply between the two turns, after the shape's and before the
                // emitter's, so they stretch along the emitter's axes and not the world's.
                sized = Turn(Sized(Turn(down, local), sample.sizes), frame.originTurn);
                out.matrix = Then(level, Rot256(0, 64, 0));
            }
            else
            {
                radial = Turn(up, raised);
                sized = Turn(Sized(Turn(up, local), sample.sizes), frame.raisedOriginTurn);
                out.matrix = raised;
            }
        }
        else
        {
            const Matrix4 level = Then(frame.curveTurn, local);
            radial = Turn(down, level);
            sized = Turn(Sized(Turn(down, local), sample.sizes), frame.emitterTurn);
            out.matrix = Then(level, Rot256(0, 64, 0));
        }
        // A moving particle's radius must follow the same turn as its velocity below, or it would
        // not fly outwards along its own radius. The sized form is left as computed.
        if (!oriented)
            radial = Turn(down, moving);
        offset = sample.radiusOnly ? radial : sized;
        out.velocity = Turn({0.0f, -speed, 0.0f, 0.0f}, moving);
        out.hasMatrix = oriented;
    }
    else
    {
        // Samples marked as integer angles go through the integer rotation builder, the others
        // through the float one.
        const Matrix4 local = sample.localIsInteger
                                  ? Rot256(TruncToInt32(sample.local[0]), TruncToInt32(sample.local[1]),
                                           TruncToInt32(sample.local[2]))
                                  : Rot(sample.local[0], sample.local[1], sample.local[2]);
        offset = Turn(sample.offset, turn);
        // Box and flat shapes launch along their local z, unlike the direction shape, which
        // launches along negative y.
        out.velocity = Turn({0.0f, 0.0f, speed, 0.0f}, Then(frame.movingTurn, local));
        out.matrix = Then(turn, local);
        // Relative flat shapes keep no orientation of their own.
        out.hasMatrix = child || (curveDriven && (frame.row != Row::Relative || sample.kind == ParticleShapeSample::kBox));
    }

    out.position = {frame.base.x + offset.x, frame.base.y + offset.y, frame.base.z + offset.z, 1.0f};
    // The world rows build z again. The offset's z joins rest, so it still counts when the ground
    // replaces the height.
    if (frame.row == Row::WorldOwner || frame.row == Row::WorldOrigin)
        out.position.z = GroundZ(frame.height, frame.rest + offset.z, ground);
    // Angles add axis by axis and are not wrapped. The direction shape gets its quarter turn of
    // pitch here as well: 10 from the frame and 20 from the sample make 94.
    for (int axis = 0; axis < 3; ++axis)
        out.angles[axis] = frame.angles[axis] + sample.local[axis];
    if (sample.kind == ParticleShapeSample::kDirection)
        out.angles[1] += 64.0f;
    return out;
}

void CopyVector(const Vector4& from, float (&to)[3])
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

// Builds the frame of a placement from the emitter state's transform.
EmissionFrame MakeFrame(const ParticleEffectRuntime& runtime, const EmitterState& state, Row row)
{
    EmissionFrame frame;
    frame.row = row;
    const float* a = state.worldAngles;
    // The fourth component is 0 because this is turned as an offset, not moved as a point.
    const Vector4 s = {state.worldPosition[0], state.worldPosition[1], state.worldPosition[2], 0.0f};
    switch (row)
    {
    // The frame stays at its defaults, so a sample is placed around the zero point without a turn.
    case Row::Relative:
        break;
    case Row::WorldOwner:
        frame.emitterTurn = frame.movingTurn = frame.curveTurn = Rot(a[0], a[1], a[2]);
        frame.base = s;
        // The state already holds a world position, so all of its z is height and rest stays 0.
        frame.height = s.z;
        std::copy(a, a + 3, frame.angles);
        break;
    case Row::WorldOrigin:
    {
        const ParticleEffectRuntime::Origin origin = runtime.GetEmitterOriginMatrix(state);
        const Matrix4 byBytes = Rot256(origin.angles[0], origin.angles[1], origin.angles[2]);
        Matrix4 g = byBytes;
        if (origin.ownerMatrix)
        {
            g = origin.matrix;
            // Only the owner's turn is wanted here; its place comes in through origin.position.
            g.rows[3] = {0.0f, 0.0f, 0.0f, 1.0f};
        }
        frame.emitterTurn = Rot(a[0], a[1], a[2]);
        frame.movingTurn = Then(byBytes, frame.emitterTurn);
        frame.curveTurn = Then(g, frame.emitterTurn);
        frame.raisedOriginTurn = Then(g, Rot(a[0], a[1] + 64.0f, a[2]));
        frame.originTurn = frame.movingTurn;
        // The emitter's offset is turned by the anchor's matrix, or by the angle bytes when no
        // matrix was found.
        const Vector4 turned = Turn(s, origin.matrixValid ? origin.matrix : byBytes);
        frame.base = {origin.position.x + turned.x, origin.position.y + turned.y, 0.0f, 0.0f};
        // The origin's z is the height and the emitter's turned offset the rest, so the ground
        // rule replaces the former and keeps the latter.
        frame.height = origin.position.z;
        frame.rest = turned.z;
        for (int axis = 0; axis < 3; ++axis)
            frame.angles[axis] = static_cast<float>(origin.angles[axis]) + a[axis];
        break;
    }
    case Row::OffsetOwner:
    {
        Vector4 position;
        std::uint8_t bytes[3];
        runtime.GetEmitterOrigin(state, position, bytes);
        // Taking off the origin's angles and position makes the frame relative to it: a world yaw
        // of 100 at an origin yaw of 30 leaves 70.
        for (int axis = 0; axis < 3; ++axis)
            frame.angles[axis] = a[axis] - static_cast<float>(bytes[axis]);
        frame.emitterTurn = frame.movingTurn = frame.curveTurn = Rot(frame.angles[0], frame.angles[1], frame.angles[2]);
        frame.base = {s.x - position.x, s.y - position.y, s.z - position.z, 0.0f};
        break;
    }
    case Row::OffsetOrigin:
        // The state's values are used as offsets from the origin, so nothing is taken off.
        frame.emitterTurn = frame.movingTurn = frame.curveTurn = Rot(a[0], a[1], a[2]);
        frame.base = s;
        std::copy(a, a + 3, frame.angles);
        break;
    }
    return frame;
}
} // namespace

void ParticleEffectRuntime::PlaceParticle(EmitterState& state, Particle& particle, const ParticleEmitterData& emitter,
                                          const ModelEmitterData& definition)
{
    const ParticleMaskPoints* mask = assets != nullptr ? assets->MaskOf(emitter) : nullptr;
    const ParticleShapeSample sample = SampleParticleShape(state, spatialScale, mask);
    if (!sample.valid)
    {
        // No shape: the particle starts at the emitter, still.
        std::fill(std::begin(particle.position), std::end(particle.position), 0.0f);
        std::fill(std::begin(particle.angles), std::end(particle.angles), 0.0f);
        std::fill(std::begin(particle.velocity), std::end(particle.velocity), 0.0f);
        // The particle's matrix and mask colour are left as they were.
        return;
    }
    if (sample.hasMaskColour)
        particle.maskColour = sample.maskColour;

    const Row row = RowFor(definition.space, emitter.attachKind);
    EmissionFrame frame = MakeFrame(*this, state, row);
    // This is the one row that needs the locator added. WorldOrigin already has it through
    // GetEmitterOriginMatrix.
    if (row == Row::OffsetOrigin && (emitter.attachKind == 2 || emitter.attachKind == 3))
    {
        const Vector4 locator = GetLocatorOffset(state);
        frame.base.x += locator.x;
        frame.base.y += locator.y;
        frame.base.z += locator.z;
    }
    const bool curveDriven = definition.curveDriven != 0;
    // The lift condition matches the one in PlaceModelParticle, which adds the ground height again
    // after the curve offset.
    const GroundSwitches ground = {definition.lift && curveDriven && (definition.flags & kNoPositionCurves) == 0,
                                   definition.onGround};
    // Dividing by the step rate makes this a distance per step: a factor of 2, a speed of 30 and a
    // rate of 60 give 1.
    const float speed = definition.speedFactor * particle.speed / GetBaseStepRate();
    const Placement placed = Place(sample, frame, curveDriven, false, speed, ground);

    CopyVector(placed.position, particle.position);
    std::copy(std::begin(placed.angles), std::end(placed.angles), particle.angles);
    // Curve-driven particles take the matrix and leave velocity alone; moving ones take the
    // velocity and no matrix.
    if (curveDriven)
    {
        if (placed.hasMatrix)
        {
            particle.Matrix() = placed.matrix;
            particle.hasMatrix = 1;
        }
    }
    else
    {
        CopyVector(placed.velocity, particle.velocity);
    }
}

void ParticleEffectRuntime::PlaceChildEmitter(EmitterState& child, EmitterState& parent)
{
    const ParticleEmitterData& childEmitter = *child.emitter;
    // Cleared first, so that a parent without a valid shape leaves no matrix from an earlier
    // placement. The child's local position and angles then keep their values.
    child.matrix.reset();
    const ParticleMaskPoints* mask = assets != nullptr ? assets->MaskOf(*parent.emitter) : nullptr;
    const ParticleShapeSample sample = SampleParticleShape(parent, spatialScale, mask);
    const GroundSwitches ground = {childEmitter.emitterLift, childEmitter.emitterOnGround};
    if (sample.valid)
    {
        // The child's attach kind chooses between world and offset space, the parent's between
        // owner and origin. A child therefore never gets the relative row.
        const Row row = RowFor(childEmitter.attachKind == 1 ? 1 : 2, parent.emitter->attachKind);
        const EmissionFrame frame = MakeFrame(*this, parent, row);
        // The speed is 0 because an emitter takes no velocity from the placement.
        const Placement placed = Place(sample, frame, true, true, 0.0f, ground);
        CopyVector(placed.position, child.localPosition);
        std::copy(std::begin(placed.angles), std::end(placed.angles), child.localAngles);
        child.matrix = std::make_unique<Matrix4>(placed.matrix);
    }

    Vector4 offset;
    if ((childEmitter.spawnFlags & kOffsetWorldPosition) != 0)
    {
        for (std::size_t axis = 0; axis < 3; ++axis)
            (&offset.x)[axis] = EmitterValue(childEmitter, axis, 0, child.emitterRandoms[axis]) * spatialScale;
        // The offset follows the orientation just placed; without a matrix it is added unturned.
        if (child.matrix)
            offset = Turn(offset, *child.matrix);
    }
    child.worldPosition[0] = child.localPosition[0] + offset.x;
    child.worldPosition[1] = child.localPosition[1] + offset.y;
    float localZ = child.localPosition[2];
    // Without an offset, a lifted child gets back the ground height that GroundZ took off, so
    // world z is the real height and local z the lowered one.
    child.worldPosition[2] = (childEmitter.spawnFlags & kOffsetWorldPosition) != 0
                                 ? StartedEmitterZ(childEmitter, localZ, offset.z)
                                 : localZ + (childEmitter.emitterLift ? kParticleGroundHeight : 0.0f);
    child.localPosition[2] = localZ;
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        // The random angles go into the world angles alone, and the local ones keep the bare
        // placement.
        const bool turned = (childEmitter.spawnFlags & kOffsetWorldAngles) != 0;
        child.worldAngles[axis] =
            child.localAngles[axis] +
            (turned ? EmitterValue(childEmitter, 3 + axis, 0, child.emitterRandoms[3 + axis]) : 0.0f);
    }
}
