#pragma once

#include "core/Vector4.h"

#include <cstdint>

// The argument records of the 2D layer's primitives. Points are full vertex
// positions (x, y, z, w); float colours are (r, g, b, a); a four-float
// coordinate (Vector4) holds u, v of texture 0, then u, v of texture 1.

// Left, right, top and bottom in layer units.
struct Layer2DRect
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Texture coordinates of a rectangle's edges.
struct Layer2DUVRect
{
    float uLeft = 0.0f;
    float uRight = 1.0f;
    float vTop = 0.0f;
    float vBottom = 1.0f;
};

// One texture-coordinate pair.
struct Layer2DUV
{
    float u = 0.0f;
    float v = 0.0f;
};

// One quad of the record forms: its corners' coordinates and colours run
// top-left, top-right, bottom-right, bottom-left.
struct Layer2DQuadRecord
{
    Vector4 topLeft;
    Vector4 bottomRight;
    Layer2DUV uvs[4];
    Vector4 colours[4];
};

// One triangle of the record form, in vertex order.
struct Layer2DTriangleRecord
{
    Vector4 points[3];
    Layer2DUV uvs[3];
    Vector4 colours[3];
};

// How a 2D primitive meets what is under it; any other value draws like
// kOpaque.
enum Layer2DBlendMode : std::int32_t
{
    kLayer2DOpaque = 0,
    kLayer2DAlpha = 1,
    kLayer2DAdditive = 2,
    kLayer2DMultiply = 3,
};
