/*
 * Draws one particle at a time as a textured quad: it works out colour, extent and corners, then
 * hands them to QueueSprite. The sprite functions build corners in a local frame and place them
 * with a pushed particle matrix, while the streak projects its two ends and builds corners
 * directly on the screen. On entry the current matrix must be the emitter's placement. Pushes are
 * matched by pops on every path, and the transparency checks return before the first push, so the
 * caller gets its matrix back as it was.
 */
#include "particles/ParticleSpriteDrawing.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleAngles.h"
#include "particles/ParticleAppearance.h"
#include "particles/ParticleDrawTarget.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleOrientation.h"
#include "particles/ParticleQuad.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleState.h"

#include "core/TruncToInt32.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSpriteVisibleAlpha = 0.0001f;
constexpr float kStripLeastHalfWidth = 0.025f;
constexpr std::int32_t kBillboardKind = 1;
constexpr std::int32_t kRotatedKind = 2;
constexpr std::int32_t kFlatKind = 3;
constexpr std::int32_t kStripKind = 7;
constexpr std::int32_t kMotionAlignedKind = 8;

// The sizes of a sprite's quad: half width and height, and the offset of
// its centre.
struct SpriteExtent
{
    float hw = 0.0f;
    float hh = 0.0f;
    float ox = 0.0f;
    float oy = 0.0f;
};

// Halves are kept because corners are centre plus or minus extent: spriteWidth 2 at sx 3 gives hw
// 3. The offset grows with the particle only when offsetScaled is set; otherwise it stays the same
// distance at any size.
SpriteExtent SpriteExtentOf(const ModelEmitterData& definition, const Particle& particle)
{
    float sx = 0.0f;
    float sy = 0.0f;
    ParticleDrawSize(definition, particle, sx, sy);
    SpriteExtent extent;
    extent.hw = definition.spriteWidth * sx * 0.5f;
    extent.hh = definition.spriteHeight * sy * 0.5f;
    extent.ox = definition.offsetScaled ? definition.offsetX * sx : definition.offsetX;
    extent.oy = definition.offsetScaled ? definition.offsetY * sy : definition.offsetY;
    return extent;
}

ParticleCorner SpriteCorner(float x, float y, float z)
{
    return {x, y, z, 0.0f};
}

// The corners of a kind in its local frame: billboards in the YZ plane,
// the others in the XY plane.
ParticleCorners SpriteLocalCorners(std::int32_t kind, const SpriteExtent& e, float lift)
{
    // Corners 0 and 1 form one side edge and corners 2 and 3 the opposite one. The strip code in
    // DrawSpriteParticle depends on this order when it copies an edge.
    switch (kind)
    {
    case kBillboardKind:
        return {SpriteCorner(0.0f, e.ox - e.hw, e.oy + e.hh), SpriteCorner(0.0f, e.ox - e.hw, e.oy - e.hh),
                SpriteCorner(0.0f, e.ox + e.hw, e.oy + e.hh), SpriteCorner(0.0f, e.ox + e.hw, e.oy - e.hh)};
    // Only one edge is given here. DrawSpriteParticle fills corners 2 and 3 once the first two are
    // world points.
    case kStripKind:
        return {SpriteCorner(-e.ox, e.oy + e.hh, 0.0f), SpriteCorner(-e.ox, e.oy - e.hh, 0.0f), ParticleCorner{},
                ParticleCorner{}};
    // The x offset is subtracted here, while the billboard adds it to its horizontal axis: hw 2
    // with ox 1 spans x from -3 to 1.
    default:
        return {SpriteCorner(-e.hw - e.ox, e.oy + e.hh, lift), SpriteCorner(-e.hw - e.ox, e.oy - e.hh, lift),
                SpriteCorner(e.hw - e.ox, e.oy + e.hh, lift), SpriteCorner(e.hw - e.ox, e.oy - e.hh, lift)};
    }
}

// Turns a billboard's corners about its offset point by phi (256 units).
void TurnBillboardCorners(ParticleCorners& corners, const SpriteExtent& e, float phi)
{
    const float radians = RadiansFrom256(phi);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    for (ParticleCorner& corner : corners)
    {
        // Taking the offset away first makes the quad turn about its own centre instead of
        // swinging round the particle. At a quarter turn (phi 64) a corner at (dy, dz) goes to
        // (-dz, dy).
        const float dy = corner.y - e.ox;
        const float dz = corner.z - e.oy;
        corner.y = e.ox + dy * c - dz * s;
        corner.z = e.oy + dy * s + dz * c;
    }
}

// Every corner through the current particle matrix, as a world point.
void PlaceSpriteCorners(ParticleCorners& corners)
{
    // This overwrites w with the world mark, so a caller that stores something of its own in w, as
    // the strip does, must do it afterwards.
    for (ParticleCorner& corner : corners)
    {
        Vector4 point = {corner.x, corner.y, corner.z, 1.0f};
        TransformPointByCurrent(point);
        corner = {point.x, point.y, point.z, ParticleCorner::kWorldCorner};
    }
}

// Replaces the translation row alone. The rotation rows keep what they held before, so callers set
// or reset the rotation separately.
void SetSpriteTranslation(const Vector4& position)
{
    GetParticleMatrix().rows[3] = {position.x, position.y, position.z, 1.0f};
}

Vector4 SpriteColour(const ParticleDrawTarget& target, const ModelEmitterData& definition, const Particle& particle,
                     bool& visible)
{
    // Visibility is judged on the base alpha, before ParticleDrawColour works out the colour that
    // is drawn.
    const Vector4 base = ParticleBaseColour(definition, particle);
    visible = base.w >= kSpriteVisibleAlpha;
    return ParticleDrawColour(definition, base, target.litColour);
}

bool QueueSprite(const ParticleDrawTarget& target, const Particle& particle, const ModelEmitterData& definition,
                 const ParticleCorners& corners, const Vector4& colour, float depthValue)
{
    ParticleUvs uvs;
    // The texture choice also fills uvs, so it has to come before the quad is emitted.
    const RefHolder<DAL_Texture2D> texture = SelectParticleTexture(particle, 1, definition, uvs);
    EmitParticleQuad(target, texture, corners, colour, colour, uvs, definition, depthValue);
    return true;
}
} // namespace

bool DrawSpriteParticle(const ParticleDrawTarget& target, const EmitterState& state, const Particle& particle,
                        const ModelEmitterData& definition)
{
    bool visible = false;
    const Vector4 colour = SpriteColour(target, definition, particle, visible);
    if (!visible)
        return false;
    // Kind 8 arrives here when DrawMotionAlignedParticle has no position curves to follow.
    const std::int32_t kind = definition.particleType == kMotionAlignedKind ? kRotatedKind : definition.particleType;
    const float worldYaw = state.worldAngles[0];
    const bool turnsWithEmitter =
        state.emitter != nullptr && state.emitter->faceCameraYaw && worldYaw != 0.0f && definition.space == 0;
    const Vector4 position = ParticleDrawPosition(definition, particle, turnsWithEmitter ? worldYaw : 0.0f);
    const SpriteExtent extent = SpriteExtentOf(definition, particle);
    ParticleCorners corners = SpriteLocalCorners(kind, extent, kind == kFlatKind ? definition.zOffset : 0.0f);

    // A billboard's matrix rotation is replaced by the camera's further down, so its spin has to
    // be put into the corners here, while they are still local.
    const bool curveRotation = (definition.flags & kNoRotationCurve) == 0;
    if (kind == kBillboardKind && curveRotation && !definition.yawFromVelocity)
    {
        const float spin = ParticleLookValue(definition, particle, ParticleLook::Yaw, particle.age);
        if (spin != 0.0f)
            TurnBillboardCorners(corners, extent, -spin);
    }
    // A flat quad turns by yaw alone, so its pitch and roll stay zero and their curves are not
    // read.
    float yaw = particle.angles[0];
    float pitch = kind == kFlatKind ? 0.0f : particle.angles[1];
    float roll = kind == kFlatKind ? 0.0f : particle.angles[2];
    // Curve angles are added to the particle's own angles, not put in their place.
    if (definition.curveDriven != 0 && curveRotation)
    {
        yaw += ParticleLookValue(definition, particle, ParticleLook::Yaw, particle.age);
        if (kind != kFlatKind)
        {
            pitch += ParticleLookValue(definition, particle, ParticleLook::Pitch, particle.age);
            roll += ParticleLookValue(definition, particle, ParticleLook::Roll, particle.age);
        }
    }

    PushParticleMatrix();
    SetSpriteTranslation(position);
    if (kind == kFlatKind)
        SetParticleYaw(yaw);
    else if (kind != kBillboardKind)
        SetParticleRotation(yaw, pitch, roll);
    // In space 1 the emitter's placement is left out and the position is used as it stands. The
    // ground height is written after composing, since composing would otherwise work out z anew.
    if (definition.space != 1)
    {
        ComposeParticleMatrix();
        if (definition.space == 2 && definition.lift)
            GetParticleMatrix().rows[3].z = kParticleGroundHeight;
    }
    // Composing first gives the billboard its place under the emitter. Dropping the rotation only
    // now removes the emitter's turn as well, so that the quad faces the camera.
    if (kind == kBillboardKind)
    {
        ResetParticleRotation();
        ApplyParticleCameraRotation();
    }
    if (kind == kStripKind)
    {
        corners[0].z = 0.0f;
        corners[1].z = 0.0f;
        PlaceSpriteCorners(corners);
        // A strip narrower than the least width is widened: hw 0.01 becomes 0.025 on each side,
        // 0.05 across.
        const float t = std::max(extent.hw, kStripLeastHalfWidth);
        // Both edges share the same world points and differ only in the sign of w, which carries
        // the half width. The copies must be made after placement and before w is written.
        corners[2] = corners[0];
        corners[3] = corners[1];
        corners[0].w = -t;
        corners[1].w = -t;
        corners[2].w = t;
        corners[3].w = t;
    }
    else
        PlaceSpriteCorners(corners);
    // The corners no longer need the matrix, so it is restored before queueing.
    PopParticleMatrix();
    return QueueSprite(target, particle, definition, corners, colour,
                       kind == kFlatKind ? 0.0f : ParticleDepthValue(definition));
}

bool DrawMotionAlignedParticle(const ParticleDrawTarget& target, const EmitterState& state,
                               const Particle& particle, const ModelEmitterData& definition)
{
    if (definition.curveDriven == 0 || (definition.flags & kNoPositionCurves) != 0)
        return DrawSpriteParticle(target, state, particle, definition);
    bool visible = false;
    const Vector4 colour = SpriteColour(target, definition, particle, visible);
    if (!visible)
        return false;
    const std::int32_t age = particle.age;
    const Vector4 current = ParticleOffsetPosition(definition, particle, age);
    Vector4 previous;
    Vector4 next;
    // Reflects a neighbour through the current position to stand in for a missing one, as if the
    // motion went on straight: current x 5 and next x 7 give previous x 3.
    const auto mirror = [&current](const Vector4& other) {
        return Vector4{2.0f * current.x - other.x, 2.0f * current.y - other.y, 2.0f * current.z - other.z, 1.0f};
    };
    // The first step has nothing before it and the last has nothing after it, so each uses the
    // mirrored point there.
    if (age < 1)
    {
        next = ParticleOffsetPosition(definition, particle, age + 1);
        previous = mirror(next);
    }
    else
    {
        previous = ParticleOffsetPosition(definition, particle, age - 1);
        next = age < particle.life ? ParticleOffsetPosition(definition, particle, age + 1) : mirror(previous);
    }
    const SpriteExtent extent = SpriteExtentOf(definition, particle);
    const bool composes = definition.space != 1;

    PushParticleMatrix();
    // Moves the pushed matrix to a position and projects its local origin. The projection is built
    // from the current matrix, so it must be prepared again after each move.
    const auto screenPointOf = [&](const Vector4& position) {
        SetSpriteTranslation(position);
        if (composes)
            ComposeParticleMatrix();
        PrepareTargetProjection(target);
        return ProjectParticlePoint(0.0f, 0.0f, 0.0f);
    };
    const Vector4 fromPoint = screenPointOf(previous);
    const Vector4 toPoint = screenPointOf(next);
    // The angle function takes whole numbers, so screen positions are scaled by 1000 to keep small
    // motion: a shift of 0.25 becomes 250 instead of 0.
    const std::uint8_t heading =
        DirectionAngle256(TruncToInt32(toPoint.x * 1000.0f), TruncToInt32(toPoint.y * 1000.0f),
                          TruncToInt32(fromPoint.x * 1000.0f), TruncToInt32(fromPoint.y * 1000.0f));
    ParticleCorners corners = SpriteLocalCorners(kBillboardKind, extent, 0.0f);
    // The remainder keeps heading 0 at 0 instead of 256. Heading 64 gives -192, which is the same
    // turn as 64.
    TurnBillboardCorners(corners, extent, -static_cast<float>((256 - heading) % 256));
    // The matrix still stands at the next position after the two projections, so the translation
    // is set anew and the rotation left by composing is dropped below.
    SetSpriteTranslation(current);
    if (composes)
        ComposeParticleMatrix();
    ResetParticleRotation();
    ApplyParticleCameraRotation();
    PlaceSpriteCorners(corners);
    PopParticleMatrix();
    return QueueSprite(target, particle, definition, corners, colour, ParticleDepthValue(definition));
}

bool DrawStreakParticle(const ParticleDrawTarget& target, const Vector4& streakOrigin, const Particle& particle,
                        const ModelEmitterData& definition)
{
    const Vector4 base = ParticleBaseColour(definition, particle);
    // Alpha is scaled by 255 before the test, so a streak is still drawn at alphas where a sprite
    // is not: 0.00001 becomes 0.00255 and passes.
    if (base.w * 255.0f < kSpriteVisibleAlpha)
        return false;
    const Vector4 colour = ParticleDrawColour(definition, base, target.litColour);
    const Vector4 position = ParticleDrawPosition(definition, particle, 0.0f);
    float sx = 0.0f;
    float sy = 0.0f;
    ParticleDrawSize(definition, particle, sx, sy);
    // For a streak the two draw sizes are not width and height: sx widens the emitter's end and sy
    // the particle's end, so the quad can taper.
    const float emitterHalfWidth = definition.ribbonWidth * sx * 0.5f;
    const float particleHalfWidth = definition.ribbonWidth * sy * 0.5f;

    // The emitter's end, where its placement puts the local origin.
    PushParticleMatrix();
    SetSpriteTranslation({0.0f, 0.0f, 0.0f, 1.0f});
    ResetParticleRotation();
    ComposeParticleMatrix();
    // Has to be read before the pop; the heading to streakOrigin is taken from it.
    const Vector4 emitterOrigin = GetParticleMatrix().rows[3];
    PrepareTargetProjection(target);
    const Vector4 startPoint = ProjectParticlePoint(0.0f, 0.0f, 0.0f);
    const float startHalfWidth = ProjectedHalfWidth(target, startPoint, emitterHalfWidth);
    PopParticleMatrix();

    const std::int32_t worldHeading =
        DirectionAngle256(TruncToInt32(emitterOrigin.x), TruncToInt32(emitterOrigin.y), TruncToInt32(streakOrigin.x),
                          TruncToInt32(streakOrigin.y));
    // The outer matrix stands at streakOrigin, turned by worldHeading, and is not composed with
    // the emitter's placement. The inner one puts the particle into that frame, which is why two
    // pops follow.
    PushParticleMatrix();
    SetSpriteTranslation(streakOrigin);
    SetParticleYaw256(worldHeading);
    PushParticleMatrix();
    SetSpriteTranslation(position);
    ResetParticleRotation();
    ComposeParticleMatrix();
    PrepareTargetProjection(target);
    const Vector4 endPoint = ProjectParticlePoint(0.0f, 0.0f, 0.0f);
    const float endHalfWidth = ProjectedHalfWidth(target, endPoint, particleHalfWidth);
    PopParticleMatrix();
    PopParticleMatrix();

    const float width = GetTargetWidth(target);
    const float height = GetTargetHeight(target);
    const auto onScreen = [width, height](const Vector4& p) {
        return p.x >= 0.0f && p.x < width && p.y >= 0.0f && p.y < height;
    };
    // A streak with both ends on the screen skips the direction test and is not culled.
    if (!onScreen(startPoint) || !onScreen(endPoint))
    {
        const std::int32_t screenHeading =
            DirectionAngle256(TruncToInt32(startPoint.x), TruncToInt32(startPoint.y), TruncToInt32(endPoint.x),
                              TruncToInt32(endPoint.y));
        // Narrowing to 8 bits wraps the sum into a signed turn from -128 to 127, so 250 counts as
        // -6 and not as a large turn. A difference of exactly 64, a quarter turn, is still drawn.
        const auto disagreement = static_cast<std::int8_t>(static_cast<std::uint8_t>(
            worldHeading - TruncToInt32(GetParticleState().cameraYaw) + screenHeading - 128));
        if (std::abs(disagreement) > 64)
            return false;
    }
    const std::uint8_t along =
        DirectionAngle256(TruncToInt32(endPoint.x * 1000.0f), TruncToInt32(endPoint.y * 1000.0f),
                          TruncToInt32(startPoint.x * 1000.0f), TruncToInt32(startPoint.y * 1000.0f));
    // Adding and subtracting 64 gives the two directions square to the streak. With across 0,
    // side1 has sine 1 and cosine 0, so its corners move by +halfWidth in x and those of side2 by
    // -halfWidth.
    const std::int32_t across = (256 - along) % 256;
    const SineCosine side1 = SinCos256(across + 64);
    const SineCosine side2 = SinCos256(across - 64);
    const auto screenCorner = [](const Vector4& at, const SineCosine& side, float halfWidth) {
        return ParticleCorner{at.x + side.sine * halfWidth, at.y - side.cosine * halfWidth, at.z, 0.0f};
    };
    // One long edge from start to end, then the other. These are screen points already, so
    // PlaceSpriteCorners is not used.
    const ParticleCorners corners = {screenCorner(startPoint, side1, startHalfWidth),
                                     screenCorner(endPoint, side1, endHalfWidth),
                                     screenCorner(startPoint, side2, startHalfWidth),
                                     screenCorner(endPoint, side2, endHalfWidth)};
    return QueueSprite(target, particle, definition, corners, colour, ParticleDepthValue(definition));
}
