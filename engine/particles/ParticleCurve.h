#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// One animated quantity as the runtime samples it: constantValue everywhere
// when isConstant is set, else one sample per simulation step.
struct ParticleCurve
{
    std::vector<float> samples;
    std::uint8_t isConstant = 0;
    float constantValue = 0.0f;

    static ParticleCurve Constant(float value)
    {
        ParticleCurve curve;
        curve.isConstant = 1;
        curve.constantValue = value;
        return curve;
    }
    static ParticleCurve Table(std::vector<float> samples)
    {
        ParticleCurve curve;
        curve.samples = std::move(samples);
        return curve;
    }
};
