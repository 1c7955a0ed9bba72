#pragma once

#include "core/Vector4.h"
#include "ui/Layer2DBatch.h"
#include "ui/Layer2DVertex.h"

#include <gtest/gtest.h>

#include <vector>

// Every vertex of a batch, in order.
inline std::vector<Layer2DVertex> Vertices(const Layer2DBatch& batch)
{
    std::vector<Layer2DVertex> vertices(batch.vertexCount);
    batch.CopyVertices(0, batch.vertexCount, vertices.data());
    return vertices;
}

inline void ExpectSameVector(const Vector4& actual, const Vector4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}
