#pragma once

#include "tools/AnimationSamples.h"

#include <array>

// A named node of a model's skeleton at a fixed matrix (rows: side, up,
// forward, translation), as the game finds its dummies.
inline AnimationSamples::Node DummyNode(const char* name, const std::array<float, 16>& matrix)
{
    AnimationSamples::Node node;
    node.name = name;
    node.firstMatrix = matrix;
    return node;
}
