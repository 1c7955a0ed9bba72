#pragma once

#include "core/String.h"

#include <vector>

// One key of an authoring spline.
struct ParticleSplineKey
{
    float values[5] = {0.0f, 0.0f, 3.0f, 3.0f, 0.0f};
};

// The authoring form of a curve. Files carry its keys, which the reader
// skips: only the name is kept.
struct ParticleCurveSpline
{
    std::vector<ParticleSplineKey> keys;
    String name;
};
