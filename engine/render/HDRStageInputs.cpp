/*
 * Looks up an effect's shared HDR parameters by name and keeps the pointers, so that setting
 * inputs needs no further search. Find has to run first: until then the count is 0 and the
 * pointers are null, and both setters do nothing. The static helpers use none of this state and
 * work only on the command buffer they are given.
 */
#include "render/HDRStageInputs.h"

#include "dal/DAL_Texture.h"
#include "render/Effect.h"
#include "render/EffectParameter.h"
#include "render/FullScreenQuad.h"

#include <cstdio>

void HDRStageInputs::Find(const Effect& effect, std::uint32_t count)
{
    // The clamp keeps the loop inside the fixed arrays: a count of 10 finds inputs 0 to 7. After a
    // later call with a smaller count, old pointers remain above it, but the index check in
    // SetTextureAndSize keeps them out of reach.
    count_ = count < kMaxTextures ? count : kMaxTextures;
    for (std::uint32_t index = 0; index < count_; ++index)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "IN_Texture%u", index);
        textures_[index] = effect.FindParameter(name);
        std::snprintf(name, sizeof(name), "IN_Texture%uSize", index);
        sizes_[index] = effect.FindParameter(name);
    }
    sceneColor_ = effect.FindParameter("IN_RendertargetMain");
    sceneSize_ = effect.FindParameter("IN_RTMainSize");
}

void HDRStageInputs::SetTextureAndSize(const RefHolder<DAL_Texture2D>& texture, std::uint32_t index) const
{
    if (index >= count_)
        return;
    if (textures_[index] != nullptr)
        textures_[index]->SetTexture(RefHolder<DAL_Texture>(texture));
    if (sizes_[index] == nullptr)
        return;
    // Returning here also keeps the empty holder from being dereferenced for its size below.
    if (!texture)
    {
        sizes_[index]->SetFloat4(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const auto width = static_cast<float>(texture->GetWidth());
    const auto height = static_cast<float>(texture->GetHeight());
    sizes_[index]->SetFloat4(width, height, 1.0f / width, 1.0f / height);
}

void HDRStageInputs::BindScene(const RefHolder<DAL_Texture2D>& sceneColor) const
{
    if (sceneColor_ != nullptr)
        sceneColor_->SetTexture(RefHolder<DAL_Texture>(sceneColor));
    // Unlike SetTextureAndSize, an empty scene texture leaves the size parameter at its previous
    // value.
    if (sceneSize_ == nullptr || !sceneColor)
        return;
    const auto width = static_cast<float>(sceneColor->GetWidth());
    const auto height = static_cast<float>(sceneColor->GetHeight());
    sceneSize_->SetFloat4(1.0f / width, 1.0f / height, width, height);
}

void HDRStageInputs::DrawQuadPass(const RefHolder<DAL_Commandbuffer>& commandBuffer, const FullScreenQuad& quad,
                                  EffectPass* pass, const RefHolder<DAL_Framebuffer>& framebuffer)
{
    if (pass == nullptr || !commandBuffer)
        return;
    // Stays false for an empty framebuffer or a begin that fails. The quad is drawn either way,
    // and EndFramebuffer is called only to match a begin that succeeded.
    const bool begun =
        framebuffer && commandBuffer->BeginFramebuffer(framebuffer, false, false, false, 1.0f, 0, nullptr);
    quad.Draw(commandBuffer, pass);
    if (begun)
        commandBuffer->EndFramebuffer();
}

void HDRStageInputs::SetViewport(const RefHolder<DAL_Commandbuffer>& commandBuffer, const DAL_Rect& viewport)
{
    commandBuffer->SetViewport(viewport, 0.0f, 1.0f);
}

void HDRStageInputs::RestoreFullViewport(const RefHolder<DAL_Commandbuffer>& commandBuffer, std::uint32_t width,
                                         std::uint32_t height)
{
    DAL_Rect full;
    full.right = static_cast<std::int32_t>(width);
    full.bottom = static_cast<std::int32_t>(height);
    commandBuffer->SetViewport(full, 0.0f, 1.0f);
}
