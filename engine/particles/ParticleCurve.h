#pragma once

#include <cstdint>
#include <vector>

// One animated quantity as the runtime samples it: constantValue everywhere
// when isConstant is set, else one sample per simulation step.
struct ParticleCurve
{
    std::vector<float> samples;
    std::uint8_t isConstant = 0;
    float constantValue = 0.0f;
};
