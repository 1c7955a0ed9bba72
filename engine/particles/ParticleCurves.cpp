/*
 * Samples single curves and base/range pairs in two ways: directly by key, or with the table
 * stretched over a given length. Both end in SampleAt, which keeps the index inside the table, and
 * the pair functions join their two values in CombinePair. A fixed pair returns early, so its
 * range curve is not read. Nothing is shared between calls, and the caller supplies the random
 * value, so the same inputs give the same result.
 */
#include "particles/ParticleCurves.h"

#include "core/TruncToInt32.h"

#include <algorithm>

namespace
{
constexpr float kRandomScale = 3.051944e-05f;

// Negative indices read the first sample, just as those past the end read the last.
float SampleAt(const ParticleCurve& curve, std::int64_t index)
{
    if (curve.samples.empty())
        return 0.0f;
    const std::int64_t last = static_cast<std::int64_t>(curve.samples.size()) - 1;
    return curve.samples[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last))];
}

float CombinePair(float base, float range, bool fixed, std::int32_t random)
{
    return fixed ? base : base + CurveRandomFraction(random) * range;
}
} // namespace

float CurveRandomFraction(std::int32_t random)
{
    return static_cast<float>(random) * kRandomScale;
}

float CurveValueAt(const ParticleCurve& curve, std::int32_t key)
{
    return curve.isConstant != 0 ? curve.constantValue : SampleAt(curve, key);
}

float SampleCurvePair(const ParticleCurve& base, const ParticleCurve& range, bool fixed, std::int32_t key,
                      std::int32_t random)
{
    const float baseValue = CurveValueAt(base, key);
    return fixed ? baseValue : CombinePair(baseValue, CurveValueAt(range, key), fixed, random);
}

float SampleEmissionPair(const ParticleCurve& base, const ParticleCurve& range, bool fixed, std::int32_t key,
                         std::int32_t random)
{
    // Applied to base and range alike, so a constant base of 5 with a constant range of 2 gives 5
    // to about 7 at key 0 and 0 afterwards. Tables are read as usual.
    const auto burst = [key](const ParticleCurve& curve) {
        if (curve.isConstant != 0)
            return key == 0 ? curve.constantValue : 0.0f;
        return SampleAt(curve, key);
    };
    const float baseValue = burst(base);
    return fixed ? baseValue : CombinePair(baseValue, burst(range), fixed, random);
}

float EvaluateParticleCurve(const ParticleCurve& curve, std::int32_t step, std::int32_t length)
{
    if (curve.isConstant != 0)
        return curve.constantValue;
    if (curve.samples.empty())
        return 0.0f;
    const std::int64_t last = static_cast<std::int64_t>(curve.samples.size()) - 1;
    // With one step per sample interval each step falls exactly on a sample, so no interpolation
    // is needed.
    if (length == last)
        return SampleAt(curve, step);
    // A length of 0 or less has nothing to stretch over.
    if (step >= length || length <= 0)
        return SampleAt(curve, last);
    if (step <= 0)
        return SampleAt(curve, 0);
    // Five samples over a length of 8 at step 3 give x = 4 * 3 / 8 = 1.5, halfway between samples
    // 1 and 2. The product is formed in 64 bits, so long tables do not overflow it.
    const float x = static_cast<float>(last * step) / static_cast<float>(length);
    const std::int32_t i = TruncToInt32(x);
    const float f = x - static_cast<float>(i);
    const float low = SampleAt(curve, i);
    if (f == 0.0f)
        return low;
    return low + (SampleAt(curve, std::int64_t{i} + 1) - low) * f;
}

float EvaluateParticleCurvePair(const ParticleCurve& base, const ParticleCurve& range, bool fixed,
                                std::int32_t step, std::int32_t length, std::int32_t random)
{
    const float baseValue = EvaluateParticleCurve(base, step, length);
    return fixed ? baseValue : CombinePair(baseValue, EvaluateParticleCurve(range, step, length), fixed, random);
}

void ScaleParticleCurve(ParticleCurve& curve, float factor)
{
    for (float& sample : curve.samples)
        sample *= factor;
    curve.constantValue *= factor;
}
