/*
 * Reads curves and splines from a particle stream, keeping a curve's samples but only a spline's
 * name.
 */
#include "particles/ParticleFieldReader.h"

namespace
{
constexpr std::uint32_t kSampleBytes = 4;
constexpr std::uint32_t kSplineKeyBytes = 20;
} // namespace

void ParticleFieldReader::Curve(ParticleCurve& curve)
{
    curve.samples.clear();
    const std::int32_t count = reader_.ReadInt32();
    // Read only to move past it.
    reader_.ReadInt32();
    // A refused count leaves the samples empty; the fields after them are still read.
    if (reader_.CheckCount(count, kSampleBytes))
    {
        curve.samples.resize(static_cast<std::size_t>(count));
        for (float& sample : curve.samples)
            sample = reader_.ReadFloat();
    }
    curve.isConstant = reader_.ReadByte();
    curve.constantValue = reader_.ReadFloat();
}

void ParticleFieldReader::Spline(ParticleCurveSpline& spline)
{
    spline.keys.clear();
    const std::int32_t count = reader_.ReadInt32();
    reader_.ReadInt32();
    // Three keys skip 60 bytes, which brings the stream to the name.
    if (reader_.CheckCount(count, kSplineKeyBytes))
        reader_.Skip(static_cast<std::uint64_t>(count) * kSplineKeyBytes);
    reader_.ReadString(spline.name);
}
