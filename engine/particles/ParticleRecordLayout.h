/*
 * Moves effect records between memory and a file. Globals, Emitter, ModelEmitter and Entry visit
 * their struct's fields one after another and leave the direction to the Io type, while smaller
 * helpers cover arrays, curve sets and the parts that depend on the minor version. The sequence of
 * calls is the file format itself: a field added, removed or moved shifts everything after it
 * unless a version test guards it. Where an older file lacks a field, reading fills in a value and
 * writing leaves the field out.
 */
#pragma once

#include "particles/EmitterEntry.h"
#include "particles/ModelEmitterData.h"
#include "particles/ParticleEffectGlobals.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleSteps.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The order of the fields of each record of an effect file, shared by the
// reader and the writer so that the two cannot drift apart. A transfer
// object moves one item at a time in either direction:
//   static constexpr bool kReading;
//   std::uint16_t MinorVersion();
//   void Int32(std::int32_t&), Float(float&), Bool(bool&), Text(String&),
//        TextList(std::vector<String>&), Curve(ParticleCurve&),
//        Spline(ParticleCurveSpline&);
// Minor versions change the layout at 3 (the emitter's light fields), 4 (the
// global block's first flag) and 5 (stored step counts).
namespace ParticleRecordLayout
{
// The tests against these use >=, so a file of exactly this version already has the newer layout.
constexpr std::uint16_t kLightFieldsVersion = 3;
constexpr std::uint16_t kGlobalFlagVersion = 4;
constexpr std::uint16_t kLifeFramesVersion = 5;

// Light values that files older than the light fields imply.
constexpr std::int32_t kOldLightFlagSet = 16;
// LightFields puts these into the record when it reads an older file, so changing one changes how
// such files load.
constexpr float kOldLightOuterFactor = 1.0f;
constexpr float kOldLightConeAngle = 45.0f;
constexpr float kOldLightValue = 0.0f;
constexpr float kOldLightBrightness = 200.0f;
constexpr float kOldLightScale = 100.0f;

// The length comes from the array's type and is not stored, so resizing such an array in a struct
// changes the file format.
template <typename Io, std::size_t N>
void Floats(Io& io, float (&values)[N])
{
    for (float& value : values)
        io.Float(value);
}

template <typename Io, std::size_t N>
void Bools(Io& io, bool (&values)[N])
{
    for (bool& value : values)
        io.Bool(value);
}

template <typename Io, std::size_t Pairs>
void Curves(Io& io, ParticleCurveSet<Pairs>& set)
{
    // The set is stored as three runs, all splines, then all curves, then the flags, and not pair
    // by pair.
    for (ParticleCurveSpline& spline : set.splines)
        io.Spline(spline);
    for (ParticleCurve& curve : set.curves)
        io.Curve(curve);
    for (bool& fixed : set.fixedPairs)
        io.Bool(fixed);
}

// Files before stored step counts get them from the seconds at the current
// step rate.
template <typename Io>
void LifeFrames(Io& io, float lifeSeconds, std::int32_t& lifeFrames)
{
    // lifeSeconds must have been moved before this call, because reading an older file computes
    // the count from it. Writing an older version drops the count.
    if (io.MinorVersion() >= kLifeFramesVersion)
        io.Int32(lifeFrames);
    else if constexpr (Io::kReading)
        lifeFrames = FramesFromSeconds(lifeSeconds);
}

template <typename Io>
void Globals(Io& io, ParticleEffectGlobals& g)
{
    // The else branch exists only for readers, so writing an older version leaves the caller's
    // record unchanged. The record is still a mutable reference, as one transfer call serves both
    // directions.
    if (io.MinorVersion() >= kGlobalFlagVersion)
        io.Bool(g.globalFlag);
    else if constexpr (Io::kReading)
        g.globalFlag = false;
    io.Bool(g.screenSpace);
    io.Int32(g.hitWidth);
    io.Int32(g.hitHeight);
    io.Float(g.maxEmitters);
    io.Float(g.globalValue1);
    io.Int32(g.globalInt1);
    Floats(io, g.globalValues2);
    io.Bool(g.globalFlag2);
    Floats(io, g.globalValues3);
    Bools(io, g.globalFlags3);
    Curves(io, g.curves);
    io.Int32(g.globalInt2);
}

template <typename Io>
void LightFields(Io& io, ParticleEmitterFields& e)
{
    if (io.MinorVersion() >= kLightFieldsVersion)
    {
        io.Int32(e.lightFlags);
        io.Float(e.lightInnerFactor);
        io.Float(e.lightOuterFactor);
        io.Float(e.lightConeAngle);
        io.Float(e.lightValue);
        io.Float(e.lightBrightness);
        io.Float(e.lightScale);
        io.Text(e.lightText);
        return;
    }
    // Older files hold a shadow flag and the inner factor only.
    std::int32_t shadowFlag = e.lightFlags != 0 ? 1 : 0;
    // When writing, any set light flag becomes 1; when reading, the value from the file replaces
    // the one computed above. Light flags of 3 written to an older version therefore come back as
    // kOldLightFlagSet.
    io.Int32(shadowFlag);
    io.Float(e.lightInnerFactor);
    if constexpr (Io::kReading)
    {
        e.lightFlags = shadowFlag != 0 ? kOldLightFlagSet : 0;
        e.lightOuterFactor = kOldLightOuterFactor;
        e.lightConeAngle = kOldLightConeAngle;
        e.lightValue = kOldLightValue;
        e.lightBrightness = kOldLightBrightness;
        e.lightScale = kOldLightScale;
        // The file has no text here, so whatever the record held before must not remain.
        e.lightText.Clear();
    }
}

template <typename Io>
void Emitter(Io& io, ParticleEmitterFields& e)
{
    io.Text(e.name);
    io.Text(e.name2);
    io.Float(e.lifeSeconds);
    // Has to follow lifeSeconds, from which older files get their step count.
    LifeFrames(io, e.lifeSeconds, e.lifeFrames);
    io.Int32(e.attachKind);
    io.TextList(e.locatorNames);
    io.Int32(e.kind);
    io.Float(e.radius);
    Floats(io, e.shapeValues);
    Floats(io, e.extentValues);
    io.Int32(e.boxFaceMask);
    Floats(io, e.flatValues);
    io.Text(e.maskTexture);
    io.Bool(e.maskTransparent);
    io.Bool(e.maskColours);
    io.Bool(e.faceCameraYaw);
    io.Bool(e.faceCameraPitch);
    io.Bool(e.sunOriented);
    io.Bool(e.emitterOnGround);
    io.Bool(e.emitterLift);
    Bools(io, e.emitterFlags);
    io.Bool(e.placesLight);
    // Takes up eight fields or only two, depending on the file's minor version.
    LightFields(io, e);
    Floats(io, e.extraValues);
    io.Bool(e.extraFlag1);
    io.Float(e.periodDivisor);
    Floats(io, e.extraValues2);
    io.Bool(e.extraFlag2);
    Floats(io, e.extraValues3);
    io.Bool(e.streakFollowsEmitter);
    io.Bool(e.atOffsetPoint);
    io.Bool(e.fixedSeed);
    io.Int32(e.seed);
    io.Float(e.pulseStrength);
    io.Float(e.pulseSeconds);
    Bools(io, e.separateRandom);
    Curves(io, e.curves);
    io.Int32(e.spawnFlags);
}

// The low half of the packed value is the trail mode; the high half, signed,
// is the sheet's u step in hundredths, where 0 stands for 1.
inline std::int32_t PackSheetValue(std::uint16_t trailMode, float sheetStepU)
{
    // Rounding keeps a product just below a whole number from losing a hundredth. The 16 bits hold
    // steps from -327.68 to 327.67. A step of 0.25 with trail mode 2 packs to 0x00190002.
    const auto hundredths = static_cast<std::int16_t>(std::lround(sheetStepU * 100.0f));
    // The shift is done on an unsigned value, so a negative step's bits move up without a signed
    // shift.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(hundredths)) << 16) |
                                     trailMode);
}

inline void UnpackSheetValue(std::int32_t packed, std::uint16_t& trailMode, float& sheetStepU)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    // The cast keeps the low 16 bits only, which drops the step.
    trailMode = static_cast<std::uint16_t>(bits);
    // The signed 16-bit type brings back the sign: 0xFFCE becomes -50 and so a step of -0.5.
    const auto hundredths = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 16));
    sheetStepU = static_cast<float>(hundredths) * 0.01f;
    // A step too small for a hundredth, such as 0.004, is also stored as 0 and so reads back as 1.
    if (sheetStepU == 0.0f)
        sheetStepU = 1.0f;
}

template <typename Io>
void ModelEmitter(Io& io, ModelEmitterFields& m)
{
    io.Text(m.name);
    io.Text(m.name2);
    io.Float(m.lifeSeconds);
    LifeFrames(io, m.lifeSeconds, m.lifeFrames);
    io.Int32(m.space);
    io.Int32(m.particleType);
    io.Text(m.modelName);
    io.Float(m.spriteWidth);
    io.Float(m.spriteHeight);
    io.Float(m.zOffset);
    io.Float(m.offsetX);
    io.Float(m.offsetY);
    io.Bool(m.offsetScaled);
    io.Float(m.ribbonWidth);
    // The v step is stored as a plain float, so it keeps the precision that the packed u step
    // loses.
    io.Float(m.sheetStepV);
    // Packed in both directions: a writer sends this value, and a reader overwrites it with the
    // file's.
    std::int32_t packed = PackSheetValue(m.trailMode, m.sheetStepU);
    io.Int32(packed);
    // Only a reader unpacks. Doing so when writing would round the u step in the caller's own
    // record to hundredths.
    if constexpr (Io::kReading)
        UnpackSheetValue(packed, m.trailMode, m.sheetStepU);
    io.TextList(m.textureNames);
    // A list that nothing uses: read past, written empty.
    std::vector<String> unused;
    // The list still has to be moved to keep the following fields in place; what a reader gets is
    // dropped on return.
    io.TextList(unused);
    io.Int32(m.uvMode);
    io.Int32(m.uvValue);
    io.Int32(m.sheetColumns);
    io.Int32(m.sheetRows);
    io.Int32(m.firstFrame);
    io.Int32(m.lastFrame);
    io.Int32(m.animMode);
    io.Bool(m.randomStartFrame);
    io.Bool(m.pingPong);
    Floats(io, m.uvRect);
    io.Bool(m.alphaBlend);
    io.Float(m.spriteValue4);
    io.Bool(m.afterFinalCopy);
    io.Bool(m.unlit);
    io.Float(m.animFps);
    io.Bool(m.flipU);
    io.Bool(m.flipV);
    io.Int32(m.uvRotation);
    io.Int32(m.colourRandomMode);
    Bools(io, m.separateRandom);
    io.Int32(m.curveDriven);
    io.Float(m.gravity);
    io.Float(m.speedFactor);
    io.Float(m.turbulence);
    Floats(io, m.constantVelocity);
    io.Float(m.windFactor);
    io.Bool(m.yawFromVelocity);
    io.Bool(m.pitchFromVelocity);
    io.Bool(m.rollFromCurve);
    io.Bool(m.killOutside);
    io.Bool(m.onGround);
    io.Bool(m.lift);
    Floats(io, m.tripleA);
    io.Bool(m.tripleFlagA);
    Floats(io, m.tripleB);
    io.Bool(m.tripleFlagB);
    Floats(io, m.tripleC);
    io.Bool(m.tripleFlagC);
    // The curve set sits in the middle of the record, so a change to its number of pairs also
    // shifts the fields below.
    Curves(io, m.curves);
    io.Int32(m.flags);
    io.Int32(m.layer);
    io.Bool(m.depthFaded);
    io.Bool(m.spriteFlag);
}

template <typename Io>
void Entry(Io& io, EmitterEntryFields& e)
{
    io.Text(e.name);
    // No count is stored for these names, so reader and writer must hold the same number of them.
    for (String& name : e.names2)
        io.Text(name);
    io.Int32(e.emitterIndex);
    io.Int32(e.modelEmitterIndex);
    io.Float(e.startDelaySeconds);
    io.Int32(e.loopMode);
    io.Int32(e.runCount);
    io.Float(e.loopGapSeconds);
    io.Bool(e.randomStart);
    io.Bool(e.entryFlag2);
    io.Bool(e.isHitMask);
    io.Bool(e.disabled);
    io.Bool(e.entryFlag3);
    io.Bool(e.keepParticlesOnStop);
    io.Bool(e.childrenOnly);
    io.TextList(e.childNames);
    io.Bool(e.skip);
    io.Bool(e.entryFlag4);
}
} // namespace ParticleRecordLayout
