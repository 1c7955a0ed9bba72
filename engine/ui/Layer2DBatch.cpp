/*
 * Records a batch's vertices in a linked list of blocks taken from the owning layer, copies ranges
 * back out across block borders, and clears the batch for reuse.
 */
#include "ui/Layer2DBatch.h"

#include "core/VectorMath.h"
#include "ui/Layer2D.h"

#include <algorithm>
#include <cstring>

Layer2DBatch::Layer2DBatch(Layer2D& owner) : matrix(IdentityMatrix()), layer(owner)
{
}

void Layer2DBatch::AppendVertex(const Layer2DVertex& vertex)
{
    if (currentBlock == nullptr || currentBlock->count == currentBlock->capacity)
    {
        VertexBlock* block = layer.AllocateVertexBlock();
        // Without a block the vertex is dropped and vertexCount stays as it was.
        if (block == nullptr)
            return;
        if (currentBlock != nullptr)
            currentBlock->next = block;
        else
            firstBlock = block;
        currentBlock = block;
    }
    currentBlock->vertices[currentBlock->count++] = vertex;
    ++vertexCount;
}

void Layer2DBatch::CopyVertices(std::uint32_t first, std::uint32_t count, Layer2DVertex* destination) const
{
    // With blocks of 4 and 3 vertices, first = 5 skips the first block and starts at index 1 of
    // the second; later blocks start at 0.
    const VertexBlock* block = firstBlock;
    for (; block != nullptr && first >= block->count; block = block->next)
        first -= block->count;
    for (; block != nullptr && count > 0; block = block->next, first = 0)
    {
        const std::uint32_t taken = std::min(count, block->count - first);
        std::memcpy(destination, block->vertices + first, std::size_t{taken} * sizeof(Layer2DVertex));
        destination += taken;
        count -= taken;
    }
}

void Layer2DBatch::Reset()
{
    type = kNoType;
    pass = nullptr;
    customShader.Release();
    clipRect = DAL_Rect{};
    depthState.Release();
    rasterizerState.Release();
    blendState.Release();
    matrix = IdentityMatrix();
    texture0.Release();
    sampler0.Release();
    texture1.Release();
    sampler1.Release();
    std::fill(std::begin(colors), std::end(colors), 0u);
    depth = 0;
    sequence = 0;
    // Only the links are dropped here; the blocks belong to the layer's chunks and are not freed.
    firstBlock = nullptr;
    currentBlock = nullptr;
    vertexCount = 0;
    stereoDepth = 0.0f;
}
