#pragma once

#include "core/Vector4.h"
#include "ui/Layer2D.h"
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

// Every vertex of every batch of the layer's frame, batch by batch.
inline std::vector<Layer2DVertex> FrameVertices(const Layer2D& layer)
{
    std::vector<Layer2DVertex> all;
    for (const Layer2DBatch* batch : layer.GetFrameBatches())
    {
        const std::vector<Layer2DVertex> some = Vertices(*batch);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

inline void ExpectSameVector(const Vector4& actual, const Vector4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}
