#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

class VertexBounds;

// Distance along the ray from origin to where it enters the world-space box
// around the bounds placed by world (the box of the eight transformed
// corners, so a rotated box is tested through its enclosing box); 0 when the
// origin lies inside, -1 when the ray misses. The direction need not be of
// unit length: the distance is measured in multiples of it. The slabs are
// crossed with the processor's fast reciprocal (about 12 bits), so
// distances are approximate in their low bits.
float IntersectRayBox(const VertexBounds& bounds, const Vector4& origin, const Vector4& direction,
                      const Matrix4& world);
