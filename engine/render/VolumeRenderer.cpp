/*
 * Collects coloured triangle vertices in memory and draws them through an effect pass. BeginFrame
 * empties the list, AddVertex fills it and Render copies it to the vertex buffer and draws it. A
 * list that fits the buffer is uploaded once and reused by later Render calls, so all vertices of
 * a frame have to be added before its first Render.
 */
#include "render/VolumeRenderer.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Types.h"
#include "render/Camera.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

VolumeRenderer::VolumeRenderer(Renderer& renderer) : renderer_(renderer)
{
    // Without the effect no buffer is made either, and Render returns early.
    effect_ = EffectManager::Instance().GetEffect("DrawVolumes.efo");
    if (!effect_)
        return;
    technique_ = effect_->FindTechnique("RenderVolumes");
    cameraProjection_ = effect_->FindParameter("IN_CameraProjectionMatrix");
    if (DAL_Device* device = renderer_.device)
    {
        device->CreateVertexBuffer(&vertexBuffer_, kBufferVertices * sizeof(VolumeVertex), true, false, kBufferCopies,
                                   0, nullptr);
        const DAL_VertexElement elements[2] = {
            DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, offsetof(VolumeVertex, x)),
            DAL_MakeVertexElement("COLOR", DAL_FORMAT_R8G8B8A8_UNORM, offsetof(VolumeVertex, colour))};
        device->CreateVertexDeclaration(&vertexLayout_, elements, 2);
    }
    vertices_.reserve(kReservedVertices);
}

void VolumeRenderer::BeginFrame()
{
    // Clearing keeps the vector's capacity, so later frames can refill it without allocating.
    vertices_.clear();
    uploaded_ = false;
}

void VolumeRenderer::AddVertex(const Vector4& position, std::uint32_t colour)
{
    vertices_.push_back({position.x, position.y, position.z, colour});
}

void VolumeRenderer::Render(const RefHolder<DAL_Commandbuffer>& commandbuffer,
                            const RefHolder<DAL_Texture>& depthTexture)
{
    static_cast<void>(depthTexture);
    EffectPass* pass = technique_ != nullptr ? technique_->GetPass(0) : nullptr;
    if (pass == nullptr || vertices_.empty() || !vertexBuffer_ || !commandbuffer)
        return;
    if (Camera* camera = renderer_.camera; camera != nullptr && cameraProjection_ != nullptr)
    {
        // The camera is updated before its matrix is read, and the matrix is set before the pass
        // commits.
        camera->Update();
        cameraProjection_->SetMatrix(&camera->viewProjectionMatrix.rows[0].x);
    }
    pass->Begin(commandbuffer, false);
    pass->Commit();
    commandbuffer->SetVertexDeclaration(vertexLayout_);
    commandbuffer->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    const std::size_t total = vertices_.size();
    if (total <= kBufferVertices)
    {
        const auto count = static_cast<std::uint32_t>(total);
        // The flag is set only by a successful upload, so after a failed lock nothing is drawn and
        // the next Render tries again.
        if (!uploaded_)
            uploaded_ = Upload(0, count);
        if (uploaded_)
            Draw(commandbuffer, count);
    }
    else
    {
        // The buffer holds one piece at a time, so every pass copies them
        // all again.
        for (std::size_t first = 0; first < total; first += kBufferVertices)
        {
            // The last piece may be shorter. kBufferVertices has to be a multiple of three, or a
            // triangle would be split between two draws.
            const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(total - first, kBufferVertices));
            if (Upload(first, count))
                Draw(commandbuffer, count);
        }
    }
    pass->End();
}

// Copies count vertices from first on to the start of the buffer. The caller keeps count within
// kBufferVertices; no check is made here.
bool VolumeRenderer::Upload(std::size_t first, std::uint32_t count)
{
    // A discarding lock maps the ring's next copy, so no draw of the copy
    // before is waited for.
    void* mapped = vertexBuffer_->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0);
    if (mapped == nullptr)
        return false;
    std::memcpy(mapped, vertices_.data() + first, std::size_t{count} * sizeof(VolumeVertex));
    vertexBuffer_->Unlock();
    return true;
}

// Relies on Render having begun the pass and set the layout and primitive type.
void VolumeRenderer::Draw(const RefHolder<DAL_Commandbuffer>& commandbuffer, std::uint32_t count)
{
    const std::uint32_t offset = 0;
    const std::uint32_t stride = sizeof(VolumeVertex);
    commandbuffer->SetVertexBuffers(&vertexBuffer_, 1, &offset, &stride);
    commandbuffer->Draw(count, 0);
}
