#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>

class Effect;
class EffectParameter;
class EffectPass;
class FullScreenQuad;

// The inputs the mobile and filmic HDR stages share: "IN_Texture0".."7"
// with their sizes (w, h, 1/w, 1/h) and the scene colour with
// "IN_RTMainSize" (1/w, 1/h, w, h). Handles the effect lacks stay null and
// are never set.
class HDRStageInputs
{
public:
    static constexpr std::uint32_t kMaxTextures = 8;

    // Finds the first count texture inputs and the scene inputs.
    void Find(const Effect& effect, std::uint32_t count);
    // Index at or beyond the count found does nothing; a null texture gets
    // the size (0, 0, 0, 0).
    void SetTextureAndSize(const RefHolder<DAL_Texture2D>& texture, std::uint32_t index) const;
    void BindScene(const RefHolder<DAL_Texture2D>& sceneColor) const;

    // Draws the quad with the pass into the framebuffer (the begun target
    // when the framebuffer is empty); nothing without a pass.
    static void DrawQuadPass(const RefHolder<DAL_Commandbuffer>& commandBuffer, const FullScreenQuad& quad,
                             EffectPass* pass, const RefHolder<DAL_Framebuffer>& framebuffer);
    // The viewport given, for the composite.
    static void SetViewport(const RefHolder<DAL_Commandbuffer>& commandBuffer, const DAL_Rect& viewport);
    // The full back buffer again.
    static void RestoreFullViewport(const RefHolder<DAL_Commandbuffer>& commandBuffer, std::uint32_t width,
                                    std::uint32_t height);

private:
    std::uint32_t count_ = 0;
    EffectParameter* textures_[kMaxTextures] = {};
    EffectParameter* sizes_[kMaxTextures] = {};
    EffectParameter* sceneColor_ = nullptr;
    EffectParameter* sceneSize_ = nullptr;
};
