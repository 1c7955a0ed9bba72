#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "dal/DAL_BlendState.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_RasterizerState.h"
#include "dal/DAL_SamplerState.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"
#include "ui/VertexBlock.h"

#include <cstdint>

class EffectPass;
class Layer2D;

// One draw state of a 2D layer and the vertices recorded with it. Batches
// belong to their layer, which recycles them; vertices live in blocks of
// the layer's vertex chunks.
class Layer2DBatch
{
public:
    // Primitive type of an empty batch.
    static constexpr std::int32_t kNoType = -1;

    explicit Layer2DBatch(Layer2D& owner);

    // Copies the vertex to the end, taking a new block when the last is full.
    void AppendVertex(const Layer2DVertex& vertex);
    // count vertices from index first on, in order.
    void CopyVertices(std::uint32_t first, std::uint32_t count, Layer2DVertex* destination) const;
    // Back to a free batch: no type, pass, vertices or objects.
    void Reset();

    std::int32_t type = kNoType;
    EffectPass* pass = nullptr;
    RefHolder<DAL_PixelShader> customShader;
    DAL_Rect clipRect;
    RefHolder<DAL_DepthStencilState> depthState;
    RefHolder<DAL_RasterizerState> rasterizerState;
    RefHolder<DAL_BlendState> blendState;
    Matrix4 matrix;
    RefHolder<DAL_Texture2D> texture0;
    RefHolder<DAL_SamplerState> sampler0;
    RefHolder<DAL_Texture2D> texture1;
    RefHolder<DAL_SamplerState> sampler1;
    std::uint32_t colors[4] = {};
    std::uint32_t depth = 0;
    std::uint32_t sequence = 0;
    Layer2D& layer;
    VertexBlock* firstBlock = nullptr;
    VertexBlock* currentBlock = nullptr;
    std::uint32_t vertexCount = 0;
    float stereoDepth = 0.0f;
};
