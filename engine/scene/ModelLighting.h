#pragma once

#include "core/Vector4.h"

#include <cstdint>

// How light falls on one model object: a fixed direction or the weights of
// a direction gathered from the lights around it, and the wind that sways
// its wind-driven materials.
struct ModelLighting
{
    // Set at construction and read by no scene operation.
    Vector4 auxVector = {0.0f, 1.0f, 0.0f, 0.0f};
    // The object's fixed light direction, or the component weights of the
    // gathered one.
    Vector4 lightVector = {};
    // The smoothed unit direction of the light that reaches the object.
    Vector4 lightDirection = {};
    // 0 takes lightVector; otherwise lightDirection when lightGathered is
    // set, else a direction worked out from the sun.
    std::uint8_t lightMode = 0;
    std::uint8_t lightGathered = 0;
    Vector4 windAxis = {0.0f, 1.0f, 0.0f, 0.0f};
    Vector4 windControl = {0.01f, 2.0f, 0.0f, 0.0f};

    // Turns lightDirection a twentieth of a step per call towards the
    // reverse of the gathered direction, weighted component-wise by
    // lightVector (a zero lightVector keeps it still). A step that would
    // leave no finite direction (a light or weight out of all range) keeps
    // the direction as it was, so one bad frame does not stick.
    void TurnTowards(const Vector4& gathered);
};
