/*
 * Multiplies the lengths in an effect definition in place by two factors, one for x and one shared
 * by y and z. Rescale starts with the curves of the globals, then walks the emitter records and
 * the model emitter records, multiplying plain fields directly and passing the curves to
 * ScalePositionCurves. That helper splits the curves by index into the two groups, and ScaleCurves
 * limits each range to the curves a record has.
 */
#include "particles/ParticleEffectData.h"

#include <cstddef>

namespace
{
// Curves 0 and 1 hold x, curves 2 to 5 y and z in every record.
constexpr std::size_t kRescaleFirstVerticalCurve = 2;
constexpr std::size_t kRescaleEndOfPositionCurves = 6;
// Extra shape curves of the ring (kind 1) and the rectangle (kind 2).
constexpr std::int32_t kRescaleRingKind = 1;
constexpr std::int32_t kRescaleRectangleKind = 2;
// A ring takes the horizontal factor on curves 30 and 31 and the vertical one on 32 to 35; a
// rectangle stops after 33, so its curves 34 and 35 keep their values.
constexpr std::size_t kRescaleShapeCurves = 30;
constexpr std::size_t kRescaleShapeVerticalCurves = 32;
constexpr std::size_t kRescaleRingShapeEnd = 36;
constexpr std::size_t kRescaleRectangleShapeEnd = 34;

// Scales the constant and the samples alike, so callers need not know which of them the curve is
// evaluated from.
void ScaleCurve(ParticleCurve& curve, float factor)
{
    curve.constantValue *= factor;
    for (float& sample : curve.samples)
        sample *= factor;
}

// The end is exclusive, and a container with fewer curves is scaled only as far as it goes.
template <typename Curves>
void ScaleCurves(Curves& curves, std::size_t first, std::size_t end, float factor)
{
    for (std::size_t i = first; i < end && i < curves.size(); ++i)
        ScaleCurve(curves[i], factor);
}

template <typename Curves>
void ScalePositionCurves(Curves& curves, float horizontal, float vertical)
{
    ScaleCurves(curves, 0, kRescaleFirstVerticalCurve, horizontal);
    ScaleCurves(curves, kRescaleFirstVerticalCurve, kRescaleEndOfPositionCurves, vertical);
}
} // namespace

// The factors multiply what is already there, so two calls with 2 give 4, and a factor of 0 cannot
// be undone. Walking the record lists instead of the entries scales a record once even when
// several entries name its index.
void ParticleEffectData::Rescale(float horizontal, float vertical)
{
    ScalePositionCurves(globals.curves.curves, horizontal, vertical);
    for (RefHolder<ParticleEmitterData>& record : emitters)
    {
        ParticleEmitterData& e = *record;
        e.radius *= horizontal;
        e.extentValues[0] *= horizontal;
        e.extentValues[1] *= vertical;
        e.extentValues[2] *= vertical;
        e.flatValues[0] *= horizontal;
        e.flatValues[1] *= vertical;
        ScalePositionCurves(e.curves.curves, horizontal, vertical);
        if (e.kind == kRescaleRingKind || e.kind == kRescaleRectangleKind)
        {
            const std::size_t end = e.kind == kRescaleRingKind ? kRescaleRingShapeEnd : kRescaleRectangleShapeEnd;
            ScaleCurves(e.curves.curves, kRescaleShapeCurves, kRescaleShapeVerticalCurves, horizontal);
            ScaleCurves(e.curves.curves, kRescaleShapeVerticalCurves, end, vertical);
        }
    }
    for (RefHolder<ModelEmitterData>& record : modelEmitters)
    {
        ModelEmitterData& m = *record;
        // The velocity follows the split of the curves: component 0 is horizontal, 1 and 2 are
        // vertical. Scalars without an axis, such as gravity and turbulence, take the horizontal
        // factor.
        for (float* field : {&m.spriteWidth, &m.zOffset, &m.offsetX, &m.ribbonWidth, &m.gravity, &m.speedFactor,
                             &m.turbulence, &m.constantVelocity[0]})
            *field *= horizontal;
        for (float* field : {&m.spriteHeight, &m.offsetY, &m.constantVelocity[1], &m.constantVelocity[2]})
            *field *= vertical;
        ScalePositionCurves(m.curves.curves, horizontal, vertical);
    }
}
