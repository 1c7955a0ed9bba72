#pragma once

#include "ui/Layer2DBatch.h"
#include "ui/Layer2DVertex.h"

#include <vector>

// Every vertex of a batch, in order.
inline std::vector<Layer2DVertex> Vertices(const Layer2DBatch& batch)
{
    std::vector<Layer2DVertex> vertices(batch.vertexCount);
    batch.CopyVertices(0, batch.vertexCount, vertices.data());
    return vertices;
}
