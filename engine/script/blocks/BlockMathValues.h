#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"
#include "script/blocks/Block_Matrix.h"
#include "script/blocks/Block_Vector.h"

#include <cstddef>

// Block values are plain float arrays; the shared vector math works on the
// aligned types. These copy between the two.
inline Vector4 ToVector4(const BlockVectorValue& v)
{
    return {v[0], v[1], v[2], v[3]};
}

inline BlockVectorValue ToBlockVector(const Vector4& v)
{
    return {v.x, v.y, v.z, v.w};
}

inline Matrix4 ToMatrix4(const BlockMatrixValue& m)
{
    Matrix4 matrix;
    for (std::size_t row = 0; row < 4; ++row)
        matrix.rows[row] = {m[row * 4], m[row * 4 + 1], m[row * 4 + 2], m[row * 4 + 3]};
    return matrix;
}

inline BlockMatrixValue ToBlockMatrix(const Matrix4& m)
{
    BlockMatrixValue value;
    for (std::size_t row = 0; row < 4; ++row)
    {
        const Vector4& source = m.rows[row];
        value[row * 4] = source.x;
        value[row * 4 + 1] = source.y;
        value[row * 4 + 2] = source.z;
        value[row * 4 + 3] = source.w;
    }
    return value;
}
