/*
 * Walks an effect's emitters to draw their particles, to place their models, or to work out a
 * screen position and angles for the effect. All three work through the shared current particle
 * matrix: first the effect's frame is written into it, then a DrawPassEmitterPlacement adds one
 * emitter's placement and takes it off again at the end of its scope. The drawing helpers read
 * that matrix, so they must run while the placement is alive. Particles pass the load level check
 * before they are drawn, and trails go through their own walk, which joins neighbouring particles.
 */
#include "particles/ParticleEffectData.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleAngles.h"
#include "particles/ParticleDrawTarget.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleLoadLevel.h"
#include "particles/ParticleLocators.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleModelPlacement.h"
#include "particles/ParticleOrientation.h"
#include "particles/ParticleSceneObject.h"
#include "particles/ParticleSpriteDrawing.h"
#include "particles/ParticleState.h"
#include "particles/ParticleTrailDrawing.h"

#include "core/TruncToInt32.h"

#include <algorithm>
#include <numbers>

namespace
{
enum DrawPassKind : std::int32_t
{
    kDrawPassModel = 0,
    kDrawPassBillboard = 1,
    kDrawPassRotated = 2,
    kDrawPassFlat = 3,
    kDrawPassTrail = 5,
    kDrawPassStreak = 6,
    kDrawPassStrip = 7,
    kDrawPassMotionAligned = 8,
};

// Where the pass placed the effect: its angles (256 units) and origin.
struct DrawPassFrame
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    Vector4 origin;
};

// Makes the effect's frame the current particle matrix: the owner's world
// matrix (turned by its heading alone), or the runtime's origin and angles
// when it has no owner or, unless ownerAlways, is placed explicitly.
DrawPassFrame PlaceDrawPassAtOrigin(const ParticleEffectRuntime& runtime)
{
    Matrix4& current = GetParticleMatrix();
    current.rows[3] = {runtime.origin.x, runtime.origin.y, runtime.origin.z, 1.0f};
    SetParticleRotation256(runtime.angles[0], runtime.angles[1], runtime.angles[2]);
    DrawPassFrame frame;
    frame.yaw = runtime.angles[0];
    frame.pitch = runtime.angles[1];
    frame.roll = runtime.angles[2];
    frame.origin = current.rows[3];
    return frame;
}

// The explicit position flag makes an owned effect use its own origin, unless ownerAlways is set,
// as it is for model particles. Without an owner the runtime's origin is used whatever the flags
// say.
DrawPassFrame PlaceDrawPassEffect(const ParticleEffectRuntime& runtime, bool ownerAlways)
{
    const bool explicitPlace = !ownerAlways && (runtime.flags & ParticleEffectRuntime::kExplicitPosition) != 0;
    if (runtime.owner == nullptr || explicitPlace)
        return PlaceDrawPassAtOrigin(runtime);
    Matrix4& current = GetParticleMatrix();
    current = runtime.owner->GetWorldMatrix();
    DrawPassFrame frame;
    // Radians to 256 units, cut to a whole unit: a heading of 1 radian is 40.74 and becomes 40.
    // Pitch and roll stay 0 in an owner's frame.
    frame.yaw = static_cast<float>(
        TruncToInt32(HeadingOfMatrix(current).x * 256.0f / (2.0f * std::numbers::pi_v<float>)));
    frame.origin = current.rows[3];
    return frame;
}

// Sun orientation wins over camera facing and ignores the angles and offsets passed in.
void TurnDrawPassEmitter(const ParticleEmitterData& emitter, float yaw, float pitch, float roll, float yawOffset,
                         float pitchOffset)
{
    if (emitter.sunOriented)
    {
        const ParticleState& state = GetParticleState();
        SetParticleRotation256(state.sunYaw, state.sunPitch, 0);
        return;
    }
    SetParticleRotationFacing(emitter.faceCameraYaw, emitter.faceCameraPitch, yaw, pitch, roll, yawOffset,
                              pitchOffset);
}

// An emitter's placement in the effect's frame, undone when it goes.
class DrawPassEmitterPlacement
{
public:
    // relativeRules places the emitter as one relative to the effect,
    // whatever space its particles use.
    DrawPassEmitterPlacement(const ParticleEffectRuntime& runtime, const EmitterState& state,
                             const DrawPassFrame& frame, bool relativeRules = false)
    {
        const ParticleEmitterData& emitter = *state.emitter;
        // With relativeRules the particle definition is not read, so it may be null;
        // GetScreenPlacement checks only the emitter. Otherwise both must be set.
        const std::int32_t space = relativeRules ? 0 : state.particleDef->space;
        const float* world = state.worldAngles;
        Matrix4& current = GetParticleMatrix();
        // This level stays on the stack beneath whatever the branches below add, so a relative
        // emitter that is composed builds on the offset point.
        if (emitter.atOffsetPoint && runtime.offset.x != 0.0f)
        {
            PushParticleMatrix();
            ++pushes_;
            current.rows[3] = {runtime.offset.x, runtime.offset.y, runtime.offset.z, 1.0f};
            TurnDrawPassEmitter(emitter, frame.yaw + world[0], frame.pitch + world[1], frame.roll + world[2], 0.0f,
                                0.0f);
        }
        const bool faces = emitter.faceCameraYaw || emitter.faceCameraPitch || emitter.sunOriented;
        // This emitter gets its world position and angles without being composed with the frame
        // below, so the effect's own placement is not added to it.
        if (space == 0 && emitter.attachKind == 1)
        {
            PushParticleMatrix();
            ++pushes_;
            SetTranslation(state.worldPosition, 0.0f);
            TurnDrawPassEmitter(emitter, world[0], world[1], world[2], 0.0f, 0.0f);
        }
        else if (space == 0)
        {
            // A true result counts as one matrix pushed by the attachment. The emitter's own level
            // then goes on top, so that composing it takes in the locator.
            if (AttachToLocator(runtime, state))
                ++pushes_;
            PushParticleMatrix();
            ++pushes_;
            const bool lifted = (runtime.flags & ParticleEffectRuntime::kHeightOffset) != 0;
            SetTranslation(state.worldPosition, lifted ? runtime.heightOffsets[0] : 0.0f);
            // The effect's yaw and pitch are handed over negated because the compose step that
            // follows brings the frame below back in. Composing must come last, after both
            // translation and rotation are written.
            TurnDrawPassEmitter(emitter, world[0], world[1], world[2], -frame.yaw, -frame.pitch);
            ComposeParticleMatrix();
        }
        else if (space == 2 && faces)
        {
            // Only the rotation changes here, in place and without a push, so the whole matrix is
            // saved for the destructor.
            saved_ = current;
            restores_ = true;
            TurnDrawPassEmitter(emitter, frame.yaw, frame.pitch, 0.0f, 0.0f, 0.0f);
        }
    }

    ~DrawPassEmitterPlacement()
    {
        // The saved matrix belongs to the level on top of the stack, which may be the pushed
        // offset point. Restoring it after the pops would overwrite the effect's frame with it.
        if (restores_)
            GetParticleMatrix() = saved_;
        for (int pop = 0; pop < pushes_; ++pop)
            PopParticleMatrix();
    }

    DrawPassEmitterPlacement(const DrawPassEmitterPlacement&) = delete;
    DrawPassEmitterPlacement& operator=(const DrawPassEmitterPlacement&) = delete;

private:
    static void SetTranslation(const float* position, float lift)
    {
        GetParticleMatrix().rows[3] = {position[0], position[1], position[2] + lift, 1.0f};
    }

    // At most three: the offset point, the locator and the emitter's own level.
    int pushes_ = 0;
    bool restores_ = false;
    Matrix4 saved_;
};

// Where a streak starts: the runtime's offset point, moved with the emitter
// where the streak follows it.
Vector4 DrawPassStreakOrigin(const ParticleEffectRuntime& runtime, const EmitterState& state,
                             const DrawPassFrame& frame)
{
    Vector4 origin = {runtime.offset.x, runtime.offset.y, runtime.offset.z, 1.0f};
    if (state.emitter->streakFollowsEmitter && state.emitter->attachKind == 0 && state.particleDef->space == 0)
    {
        // Needs the emitter's placement to be in force, since its translation is read from the
        // current matrix. With the effect at x 10, the emitter at 12 and an offset of 3, the
        // streak starts at 5.
        const Vector4& at = GetParticleMatrix().rows[3];
        origin.x += at.x - frame.origin.x;
        origin.y += at.y - frame.origin.y;
        origin.z += at.z - frame.origin.z;
    }
    return origin;
}

// The first particle from particle on, before the list's end, that the
// load level lets through; with keepLast the list's last particle always
// is. The end when there is none.
const Particle* NextDrawPassParticle(const ParticleEffectRuntime& runtime, const EmitterState& state,
                                     const Particle* particle, bool keepLast)
{
    const Particle* const end = state.particles.end();
    for (; particle != end; ++particle)
        if (ShouldDrawParticle(runtime, state, *particle) || (keepLast && particle + 1 == end))
            return particle;
    return end;
}

// Stays at the end once there, so the trail walk can keep advancing without stepping outside the
// list.
const Particle* AfterDrawPassParticle(const ParticleEffectRuntime& runtime, const EmitterState& state,
                                      const Particle* particle, bool keepLast)
{
    return particle != state.particles.end() ? NextDrawPassParticle(runtime, state, particle + 1, keepLast)
                                             : particle;
}

// Slides a window of two particles along the list, or three in mode 0, where the third is passed
// as a look-ahead and is null at the tail. Fewer than two usable particles draw nothing. Only the
// first segment is drawn with the first flag set.
void DrawPassTrail(const ParticleEffectRuntime& runtime, const ParticleDrawTarget& target, const EmitterState& state,
                   const ModelEmitterData& definition)
{
    const Particle* const end = state.particles.end();
    const Particle* p1 = NextDrawPassParticle(runtime, state, state.particles.begin(), false);
    const Particle* p2 = AfterDrawPassParticle(runtime, state, p1, false);
    const std::int32_t segmentCount = definition.trailMode == 0 || definition.trailMode == 1 ? 1 : 2;
    bool first = true;
    if (definition.trailMode == 0)
    {
        const Particle* p3 = AfterDrawPassParticle(runtime, state, p2, false);
        while (p1 != end && p2 != end)
        {
            DrawScreenTrailSegment(target, state, *p1, *p2, p3 != end ? p3 : nullptr, definition, first);
            CountDrawnParticles(runtime, segmentCount);
            first = false;
            p1 = p2;
            p2 = p3;
            p3 = AfterDrawPassParticle(runtime, state, p3, true);
        }
        return;
    }
    while (p1 != end && p2 != end)
    {
        DrawWorldTrailSegment(target, state, *p1, *p2, definition, first);
        CountDrawnParticles(runtime, segmentCount);
        first = false;
        p1 = p2;
        // The opening particles must pass the load level, but from here the list's last one is
        // kept regardless. With A, B, C and D of which only A and B pass, the segments are A-B and
        // B-D, so the trail still reaches its end.
        p2 = AfterDrawPassParticle(runtime, state, p2, true);
    }
}

void DrawPassParticles(const ParticleEffectRuntime& runtime, const ParticleDrawTarget& target,
                       const EmitterState& state, const ModelEmitterData& definition, const Vector4& streakOrigin)
{
    for (const Particle& particle : state.particles)
    {
        // Counted before the load level check, so particles it holds back are included. Trails
        // instead count the segments they draw.
        CountDrawnParticles(runtime, 1);
        if (!ShouldDrawParticle(runtime, state, particle))
            continue;
        switch (definition.particleType)
        {
        case kDrawPassBillboard:
        case kDrawPassRotated:
        case kDrawPassFlat:
        case kDrawPassStrip:
            DrawSpriteParticle(target, state, particle, definition);
            break;
        case kDrawPassStreak:
            DrawStreakParticle(target, streakOrigin, particle, definition);
            break;
        case kDrawPassMotionAligned:
            DrawMotionAlignedParticle(target, state, particle, definition);
            break;
        // Model particles end up here and draw nothing; PlaceModelParticles deals with them.
        default:
            break;
        }
    }
}

// The current frame's point at (x, y, 0), without its rotation.
Vector4 DrawPassFramePoint(float x, float y)
{
    // Works on a level of its own: the point becomes the translation, and composing carries it
    // through the frame below. The pop leaves the caller's matrix as it was.
    PushParticleMatrix();
    GetParticleMatrix().rows[3] = {x, y, 0.0f, 1.0f};
    ResetParticleRotation();
    ComposeParticleMatrix();
    const Vector4 point = GetParticleMatrix().rows[3];
    PopParticleMatrix();
    return point;
}

// The null checks come first because the placement and the drawing dereference both pointers.
bool IsDrawPassEmitterLive(const EmitterState& state)
{
    return state.emitter != nullptr && state.particleDef != nullptr && !state.particles.Empty() && state.liveCount > 0;
}
} // namespace

void ParticleEffectData::DrawParticles(const ParticleEffectRuntime& runtime, const ParticleDrawTarget& target) const
{
    const DrawPassFrame frame = PlaceDrawPassEffect(runtime, false);
    for (const EmitterState* state : runtime.emitters)
    {
        // Offered ahead of the live check, so emitters without particles take part too.
        OfferFramePulse(runtime, *state, frame.origin.x, frame.origin.y, frame.origin.z);
        if (!IsDrawPassEmitterLive(*state))
            continue;
        const ModelEmitterData& definition = *state->particleDef;
        // Must exist before the streak origin is computed, and goes at the end of each pass of the
        // loop, which gives the next emitter the effect's frame again.
        const DrawPassEmitterPlacement placement(runtime, *state, frame);
        if (definition.particleType == kDrawPassTrail)
            DrawPassTrail(runtime, target, *state, definition);
        else if (definition.particleType == kDrawPassStreak)
            DrawPassParticles(runtime, target, *state, definition, DrawPassStreakOrigin(runtime, *state, frame));
        else
            DrawPassParticles(runtime, target, *state, definition, Vector4{});
    }
}

void ParticleEffectData::PlaceModelParticles(const ParticleEffectRuntime& runtime) const
{
    // Looking for models first leaves the current particle matrix untouched when the effect has
    // none.
    bool hasModels = false;
    for (const EmitterState* state : runtime.emitters)
        hasModels = hasModels || (state->particleDef != nullptr && state->particleDef->particleType == kDrawPassModel);
    if (!hasModels)
        return;
    const DrawPassFrame frame = PlaceDrawPassEffect(runtime, true);
    for (const EmitterState* state : runtime.emitters)
    {
        if (!IsDrawPassEmitterLive(*state) || state->particleDef->particleType != kDrawPassModel)
            continue;
        const DrawPassEmitterPlacement placement(runtime, *state, frame);
        for (const Particle& particle : state->particles)
        {
            CountDrawnParticles(runtime, 1);
            if (ShouldDrawParticle(runtime, *state, particle))
                PlaceModelParticle(runtime, *state, particle, *state->particleDef);
        }
    }
}

bool ParticleEffectData::GetScreenPlacement(const ParticleEffectRuntime& runtime, const std::int32_t (&rect)[4],
                                            Vector4& position, std::uint8_t (&angles)[3]) const
{
    // On failure neither position nor angles is written.
    if (runtime.emitters.empty() || runtime.emitters[0]->emitter == nullptr)
        return false;
    // Uses the runtime's origin even when there is an owner, and only the first emitter.
    const DrawPassFrame frame = PlaceDrawPassAtOrigin(runtime);
    const DrawPassEmitterPlacement placement(runtime, *runtime.emitters[0], frame, true);
    const Matrix4& current = GetParticleMatrix();
    const auto clampToRect = [&rect](Vector4& point) {
        // The rect is ordered left, right, top, bottom with right and bottom exclusive: 0 to 640
        // limits x to 0..639. It must span at least one pixel each way, as std::clamp needs its
        // lower bound not above the upper.
        point.x = std::clamp(point.x, static_cast<float>(rect[0]), static_cast<float>(rect[1] - 1));
        point.y = std::clamp(point.y, static_cast<float>(rect[2]), static_cast<float>(rect[3] - 1));
    };
    position = current.rows[3];
    clampToRect(position);
    // Both points lie 100 units out, matching the 100 given to SlopeAngle256 as the run. The side
    // point is not clamped because only its z is used.
    Vector4 ahead = DrawPassFramePoint(0.0f, 100.0f);
    const Vector4 side = DrawPassFramePoint(100.0f, 0.0f);
    clampToRect(ahead);
    angles[0] = DirectionAngle256(TruncToInt32(position.x), TruncToInt32(position.y), TruncToInt32(ahead.x),
                                  TruncToInt32(ahead.y));
    angles[1] = static_cast<std::uint8_t>(SlopeAngle256(100, TruncToInt32(ahead.z - position.z)));
    angles[2] = static_cast<std::uint8_t>(SlopeAngle256(100, TruncToInt32(position.z - side.z)));
    return true;
}
