#pragma once

#include "particles/ParticleCurve.h"
#include "particles/ParticleCurveSpline.h"

#include <array>
#include <cstddef>

// The curves of a record: pair k is curve 2k (base) and curve 2k + 1
// (range); a fixed pair is sampled without its random factor.
template <std::size_t Pairs>
struct ParticleCurveSet
{
    static constexpr std::size_t kPairs = Pairs;
    static constexpr std::size_t kCurves = 2 * Pairs;

    std::array<ParticleCurveSpline, kCurves> splines;
    std::array<ParticleCurve, kCurves> curves;
    std::array<bool, kPairs> fixedPairs{};
};
