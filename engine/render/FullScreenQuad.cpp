/*
 * Uploads six vertices once and draws them as two triangles with whatever effect pass the caller
 * hands over. Each vertex's texture coordinate equals its x and y, so the quad itself neither
 * flips nor scales the picture. Create has to run before Draw, which otherwise does nothing, and
 * Refill sends the same CPU copy again.
 */
#include "render/FullScreenQuad.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Types.h"
#include "render/EffectPass.h"

const FullScreenQuad::Vertices FullScreenQuad::kDiagonalCut = {
    0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, //
    0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1,
};
const FullScreenQuad::Vertices FullScreenQuad::kAntiDiagonalCut = {
    0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, //
    1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1,
};

void FullScreenQuad::Create(DAL_Device* device)
{
    if (device == nullptr)
        return;
    // The texture coordinate starts at byte 12, after three floats; its two floats end at 20,
    // which must equal kStride.
    const DAL_VertexElement elements[2] = {DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, 0),
                                           DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32_FLOAT, 12)};
    device->CreateVertexDeclaration(&declaration_, elements, 2);
    device->CreateVertexBuffer(&vertexBuffer_, sizeof(vertices_), false, false, 1, 0, vertices_.data());
}

void FullScreenQuad::Refill()
{
    if (vertexBuffer_)
        vertexBuffer_->Update(vertices_.data(), 0, sizeof(vertices_));
}

// Unlike Draw, this checks nothing, so a direct caller tests IsReady first.
void FullScreenQuad::Bind(const RefHolder<DAL_Commandbuffer>& commandBuffer) const
{
    const std::uint32_t offset = 0;
    const std::uint32_t stride = kStride;
    commandBuffer->SetVertexBuffers(&vertexBuffer_, 1, &offset, &stride);
    commandBuffer->SetVertexDeclaration(declaration_);
    commandBuffer->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
}

void FullScreenQuad::Draw(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass* pass) const
{
    if (pass == nullptr || !IsReady() || !commandBuffer)
        return;
    pass->Begin(commandBuffer, false);
    pass->Commit();
    Bind(commandBuffer);
    commandBuffer->Draw(kVertexCount, 0);
    pass->End();
}
