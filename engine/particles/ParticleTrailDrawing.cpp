/*
 * Draws a trail as a chain of quads, one segment per call, as a screen ribbon or a world ribbon.
 * Each call takes its start from the carry in the particle state, unless it is the first, and
 * leaves its far end there for the next. Both kinds form their corners as screen points; a shared
 * ending then fades the segment, picks its texture and puts the corners back in the world. The
 * state holds a single carry per kind, so the segments of one trail must be drawn in order, with
 * no other trail of that kind between them.
 */
#include "particles/ParticleTrailDrawing.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleAngles.h"
#include "particles/ParticleAppearance.h"
#include "particles/ParticleDrawTarget.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleOrientation.h"
#include "particles/ParticleQuad.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleState.h"
#include "particles/ParticleVectors.h"

#include "core/TruncToInt32.h"
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Between these two the facing fade takes a segment's far end from fully
// seen to gone.
constexpr float kTrailFadeStart = 0.65f;
constexpr float kTrailFadeEnd = 0.95f;
constexpr std::uint16_t kCrossedTrailMode = 2;

using TrailEnd = ParticleTrailCarry::End;

float TrailHalfWidth(const ModelEmitterData& definition, const Particle& particle)
{
    float sx = 0.0f;
    float sy = 0.0f;
    ParticleDrawSize(definition, particle, sx, sy);
    // Half the width, because the two sides are set off from the centre line in opposite
    // directions. Only the x size counts.
    return definition.ribbonWidth * sx * 0.5f;
}

Vector4 TrailColour(const ParticleDrawTarget& target, const ModelEmitterData& definition, const Particle& particle)
{
    return ParticleDrawColour(definition, ParticleBaseColour(definition, particle), target.litColour);
}

// Places the current particle space at an end and projects its origin.
TrailEnd PlaceTrailEnd(const ParticleDrawTarget& target, const ModelEmitterData& definition,
                       const Vector4& position)
{
    // This overwrites the current matrix in place, so the callers push before placing their ends
    // and pop afterwards.
    Matrix4& current = GetParticleMatrix();
    current.rows[3] = {position.x, position.y, position.z, 1.0f};
    ResetParticleRotation();
    // In space 1 the position is used as it stands. For a lifted particle in space 2 the ground
    // height is set after composing, so that it is a height in the composed space.
    if (definition.space != 1)
    {
        ComposeParticleMatrix();
        if (definition.space == 2 && definition.lift)
            current.rows[3].z = kParticleGroundHeight;
    }
    PrepareTargetProjection(target);
    TrailEnd end;
    // Read after composing, so this is the composed point and not the position passed in.
    end.world = current.rows[3];
    end.screen = ProjectParticlePoint(0.0f, 0.0f, 0.0f);
    return end;
}

// The direction from one point on the screen to another, from the
// coordinates in thousandths of a pixel, negated (256 units a turn).
std::int32_t TrailHeading(const Vector4& from, const Vector4& to)
{
    // Scaling by 1000 keeps three decimals through the truncation: 12.3456 becomes 12345.
    const std::uint8_t angle = DirectionAngle256(TruncToInt32(from.x * 1000.0f), TruncToInt32(from.y * 1000.0f),
                                                 TruncToInt32(to.x * 1000.0f), TruncToInt32(to.y * 1000.0f));
    // An angle of 64 gives 192; the modulo turns the 256 that an angle of 0 would give back into
    // 0.
    return (256 - angle) % 256;
}

// Moves a point sideways by halfWidth. z and w stay, so the corner keeps the depth of its end for
// the way back to the world. Angle 0 moves it by -halfWidth in y, angle 64 by +halfWidth in x.
Vector4 TrailSide(const Vector4& at, std::int32_t angle, float halfWidth)
{
    const SineCosine side = SinCos256(angle);
    return {at.x + side.sine * halfWidth, at.y - side.cosine * halfWidth, at.z, at.w};
}

// The joint's angle halfway between the headings b (into the joint) and c
// (out of it), facing the same side as b + 64.
std::int32_t TrailMitre(std::int32_t b, std::int32_t c)
{
    // Both headings lead away from the joint, so on a straight trail they differ by 128: b 10 and
    // c 138 give 138 - 64 = 74, which is b + 64. Where the plain average falls on the other side,
    // 128 is taken off: b 60 and c 20 average 40, less 128 is -88.
    std::int32_t m = 0;
    if (b < 128 && c < 128)
        m = b < c ? (b + c) / 2 : (b + c) / 2 - 128;
    else if (b < 128)
        m = c + (b - c) / 2;
    else if (c >= 128)
        m = b < c ? (b + c - 256) / 2 - 128 : (b + c - 256) / 2;
    else
        m = c + (b - c) / 2 - 128;
    // A remainder keeps the sign of its dividend, so 256 is added to bring a negative m into 0 to
    // 255: -88 becomes 168.
    return ((m % 256) + 256) % 256;
}

// The screen corners of a quad: start side 1, far side 1, start side 2,
// far side 2.
struct TrailQuad
{
    Vector4 corners[4];
};

// The ending both routines share: the facing fade, the growing head of a
// replaying emitter, and the quads queued back in the world.
bool QueueTrailQuads(const ParticleDrawTarget& target, const EmitterState& state, const Particle& p1,
                     const Particle& p2, const ModelEmitterData& definition, bool first, Vector4& startColour,
                     Vector4& endColour, const Vector4& startWorld, const Vector4& endWorld, const TrailQuad* quads,
                     int quadCount)
{
    Vector4 direction = {endWorld.x - startWorld.x, endWorld.y - startWorld.y, endWorld.z - startWorld.z, 0.0f};
    NormalizeVector3(direction);
    const Vector4& forward = GetParticleState().cameraForward;
    // Grows as the segment runs more along the view, whichever way it points. A segment without
    // length keeps a zero vector, so facing is 0 and nothing fades.
    const float facing = std::fabs(direction.x * forward.x + direction.y * forward.y + direction.z * forward.z);
    // A facing of 0.8 lies halfway from 0.65 to 0.95, so the far alpha is halved.
    if (facing > kTrailFadeStart)
        endColour.w = facing >= kTrailFadeEnd
                          ? 0.0f
                          : endColour.w * (1.0f - (facing - kTrailFadeStart) / (kTrailFadeEnd - kTrailFadeStart));
    // A first segment has no carried start, so it takes the faded alpha of its far end; later
    // segments start from a carried colour that is already faded.
    if (first)
        startColour.w = endColour.w;
    if (startColour.w == 0.0f && endColour.w == 0.0f)
        return false;

    ParticleUvs uvs;
    // Both ends are particles of the state's list, p2 after p1.
    const auto cellSpan = static_cast<std::int32_t>(&p2 - &p1);
    const RefHolder<DAL_Texture2D> texture = SelectParticleTexture(p1, cellSpan, definition, uvs);
    // The test for nextEmissionSteps above 0 also keeps the division below from dividing by zero.
    if ((state.flags & EmitterState::kReplay) != 0 && state.IsNewest(p2) && p2.nextEmissionSteps > 0)
    {
        // The newest segment grows out of the emitter until its particle
        // is due.
        const float grown = std::min(1.0f, static_cast<float>(p2.replayCount) / p2.nextEmissionSteps);
        // With replayCount 3 of 12 steps grown is 0.25: elements 2 and 6 stop a quarter of the way
        // from 0 and 4, and the far alpha is quartered. The corners themselves do not move.
        uvs[2] = uvs[0] + grown * (uvs[2] - uvs[0]);
        uvs[6] = uvs[4] + grown * (uvs[6] - uvs[4]);
        endColour.w *= grown;
    }
    const float depthValue = ParticleDepthValue(definition);
    for (int quad = 0; quad < quadCount; ++quad)
    {
        ParticleCorners corners;
        for (int corner = 0; corner < 4; ++corner)
        {
            const Vector4& at = quads[quad].corners[corner];
            // The screen z goes back in with x and y, so that the corner returns at its own depth.
            const Vector4 world = UnprojectParticlePoint(target, at.x, at.y, at.z);
            corners[corner] = {world.x, world.y, world.z, ParticleCorner::kWorldCorner};
        }
        EmitParticleQuad(target, texture, corners, startColour, endColour, uvs, definition, depthValue);
    }
    return true;
}
} // namespace

bool DrawScreenTrailSegment(const ParticleDrawTarget& target, const EmitterState& state, const Particle& p1,
                            const Particle& p2, const Particle* p3, const ModelEmitterData& definition, bool first)
{
    ParticleTrailCarry::Screen& carry = GetParticleState().trailCarry.screen;
    Vector4 startColour = first ? TrailColour(target, definition, p1) : carry.endColour;
    Vector4 endColour = TrailColour(target, definition, p2);

    PushParticleMatrix();
    const auto placed = [&](const Particle& particle) {
        TrailEnd end = PlaceTrailEnd(target, definition, ParticleDrawPosition(definition, particle, 0.0f));
        // The half width on the screen depends on the projected point, so the end must be placed
        // first.
        end.halfWidth = ProjectedHalfWidth(target, end.screen, TrailHalfWidth(definition, particle));
        return end;
    };
    // In a later segment only p3 is placed anew: the previous far end is now the start and the
    // previous p3 the far end. So p2 must be the p3 of the call before, and a call without p3 must
    // be the last of its trail.
    const TrailEnd start = first ? placed(p1) : carry.next;
    const TrailEnd far = first ? placed(p2) : carry.afterNext;
    const TrailEnd after = p3 != nullptr ? placed(*p3) : TrailEnd{};
    PopParticleMatrix();

    // Measured from the far end back to the start, as TrailMitre needs it. Side 1 lies towards b +
    // 64 at both ends, which keeps the quad from crossing over itself.
    const std::int32_t b = TrailHeading(far.screen, start.screen);
    TrailQuad quad;
    quad.corners[0] = first ? TrailSide(start.screen, b + 64, start.halfWidth) : carry.farSide1;
    quad.corners[2] = first ? TrailSide(start.screen, b - 64, start.halfWidth) : carry.farSide2;
    if (p3 != nullptr)
    {
        const std::int32_t m = TrailMitre(b, TrailHeading(far.screen, after.screen));
        quad.corners[1] = TrailSide(far.screen, m, far.halfWidth);
        // Adding 128 is half a turn, so both far corners lie on one line through the joint.
        quad.corners[3] = TrailSide(far.screen, m + 128, far.halfWidth);
    }
    else
    {
        quad.corners[1] = TrailSide(far.screen, b + 64, far.halfWidth);
        quad.corners[3] = TrailSide(far.screen, b - 64, far.halfWidth);
    }
    carry.next = far;
    carry.afterNext = after;
    carry.farSide1 = quad.corners[1];
    carry.farSide2 = quad.corners[3];
    const bool queued = QueueTrailQuads(target, state, p1, p2, definition, first, startColour, endColour,
                                        start.world, far.world, &quad, 1);
    // Saved after queueing, which changes endColour: the next segment starts with the faded alpha,
    // even when this one queued nothing.
    carry.endColour = endColour;
    return queued;
}

bool DrawWorldTrailSegment(const ParticleDrawTarget& target, const EmitterState& state, const Particle& p1,
                           const Particle& p2, const ModelEmitterData& definition, bool first)
{
    ParticleTrailCarry::World& carry = GetParticleState().trailCarry.world;
    Vector4 startColour = first ? TrailColour(target, definition, p1) : carry.endColour;
    Vector4 endColour = TrailColour(target, definition, p2);
    // The carry keeps the end twice: endPosition, before placement, for the angles here, and
    // endWorld, after it, for the facing fade.
    const Vector4 startPosition = first ? ParticleDrawPosition(definition, p1, 0.0f) : carry.endPosition;
    const Vector4 endPosition = ParticleDrawPosition(definition, p2, 0.0f);

    const float sx1 = startPosition.x * 1000.0f;
    const float sy1 = startPosition.y * 1000.0f;
    const float sx2 = endPosition.x * 1000.0f;
    const float sy2 = endPosition.y * 1000.0f;
    const float yaw = -static_cast<float>(
        DirectionAngle256(TruncToInt32(sx1), TruncToInt32(sy1), TruncToInt32(sx2), TruncToInt32(sy2)));
    const std::int32_t dx = std::abs(TruncToInt32(sx1 - sx2));
    const std::int32_t dy = std::abs(TruncToInt32(sy1 - sy2));
    // Estimates the horizontal length without a square root: 3000 and 4000 give 4000 + 1500 =
    // 5500, where the exact length is 5000.
    const std::int32_t run = std::max(dx, dy) + std::min(dx, dy) / 2;
    const auto pitch = static_cast<float>(
        SlopeAngle256(run, TruncToInt32(startPosition.z * 1000.0f - endPosition.z * 1000.0f)));
    const bool crossed = definition.trailMode == kCrossedTrailMode;

    // The side (and cross) offsets of an end, turned along the segment and
    // twisted by its particle.
    struct EndOffsets
    {
        Vector4 side;
        Vector4 cross;
    };
    const auto offsetsOf = [&](const Particle& particle) {
        float twist = particle.angles[1];
        if ((definition.flags & kNoRotationCurve) == 0)
            twist += ParticleLookValue(definition, particle, ParticleLook::Pitch, particle.age);
        const float hw = TrailHalfWidth(definition, particle);
        Matrix4 turn = IdentityMatrix();
        EndOffsets offsets;
        BuildRotation(turn, 64.0f - yaw, twist, pitch);
        // The half width is turned as a direction, so the offset holds no translation and serves
        // both sides by its sign.
        offsets.side = TransformDirection(turn, {0.0f, hw, 0.0f, 0.0f});
        if (crossed)
        {
            BuildRotation(turn, 64.0f - yaw, twist, 64.0f - pitch);
            offsets.cross = TransformDirection(turn, {hw, 0.0f, 0.0f, 0.0f});
        }
        return offsets;
    };
    const auto offsetPoint = [](const Vector4& offset, float sign) {
        // The point is projected relative to the end placed last, so PlaceTrailEnd must run for an
        // end before its corners are taken.
        return ProjectParticlePoint(sign * offset.x, sign * offset.y, sign * offset.z);
    };

    TrailQuad quads[2];
    Vector4 startWorld = carry.endWorld;
    PushParticleMatrix();
    if (first)
    {
        const EndOffsets offsets = offsetsOf(p1);
        startWorld = PlaceTrailEnd(target, definition, startPosition).world;
        quads[0].corners[0] = offsetPoint(offsets.side, 1.0f);
        quads[0].corners[2] = offsetPoint(offsets.side, -1.0f);
        quads[1].corners[0] = offsetPoint(offsets.cross, 1.0f);
        quads[1].corners[2] = offsetPoint(offsets.cross, -1.0f);
    }
    else
    {
        // These are screen points from the previous call, reused unchanged so that the two quads
        // meet exactly. Both calls must therefore use the same target and view.
        quads[0].corners[0] = carry.farSide1;
        quads[0].corners[2] = carry.farSide2;
        quads[1].corners[0] = carry.farCross1;
        quads[1].corners[2] = carry.farCross2;
    }
    const EndOffsets farOffsets = offsetsOf(p2);
    const Vector4 endWorld = PlaceTrailEnd(target, definition, endPosition).world;
    quads[0].corners[1] = offsetPoint(farOffsets.side, 1.0f);
    quads[0].corners[3] = offsetPoint(farOffsets.side, -1.0f);
    // The second quad is filled in either case, but queued only when the trail is crossed.
    quads[1].corners[1] = offsetPoint(farOffsets.cross, 1.0f);
    quads[1].corners[3] = offsetPoint(farOffsets.cross, -1.0f);
    PopParticleMatrix();

    carry.endPosition = endPosition;
    carry.endWorld = endWorld;
    carry.farSide1 = quads[0].corners[1];
    carry.farSide2 = quads[0].corners[3];
    carry.farCross1 = quads[1].corners[1];
    carry.farCross2 = quads[1].corners[3];
    const bool queued = QueueTrailQuads(target, state, p1, p2, definition, first, startColour, endColour,
                                        startWorld, endWorld, quads, crossed ? 2 : 1);
    carry.endColour = endColour;
    return queued;
}
