/*
 * Renders soft planar shadows in two steps that share the mask textures and a validity flag.
 * RenderCasters runs first, outside any framebuffer: it culls the casters, draws them flattened
 * into the mask, blurs it through the second texture and back, and marks it valid. Apply then runs
 * inside the scene's framebuffer, merges the casters' projected bounds into boxes that do not
 * overlap and draws one quad per box, sampling the mask. When the mask targets could not be made,
 * RenderCasters does nothing, and Apply culls the casters and draws them directly.
 */
#include "render/PlanarShadows.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture.h"
#include "dal/DAL_Types.h"
#include "render/Camera.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr std::uint32_t kPlanarMaskWidth = 512;
    constexpr std::uint32_t kPlanarMaskHeight = 256;
}

PlanarShadows::PlanarShadows(Renderer& renderer) : renderer_(renderer)
{
    // Without a device no mask texture exists, which leaves the object on the path that draws the
    // casters straight into the scene.
    if (renderer_.device != nullptr)
        CreateMaskTargets(*renderer_.device);
}

void PlanarShadows::MaskSize(std::uint32_t width, std::uint32_t height, std::uint32_t& maskWidth,
                             std::uint32_t& maskHeight)
{
    // The comparison is strict: a 1920x1080 back buffer still gets 512x256, while 2560x1440 gets
    // 1024x512.
    const bool large = std::max(width, height) > kLargeScreen;
    maskWidth = large ? kPlanarMaskWidth * 2 : kPlanarMaskWidth;
    maskHeight = large ? kPlanarMaskHeight * 2 : kPlanarMaskHeight;
}

DAL_FormatWord PlanarShadows::MaskFormat(const DAL_Device& device)
{
    for (const DAL_FormatWord format : {DAL_FORMAT_B5G6R5_UNORM, DAL_FORMAT_R16_FLOAT})
        if (device.IsFormatSupported(format, DAL_USAGE_RENDERTARGET_TEXTURE, 0))
            return format;
    // Returned without asking the device, so creating the textures can still fail and the caller
    // has to check them.
    return DAL_FORMAT_R8G8B8A8_UNORM;
}

void PlanarShadows::CreateMaskTargets(DAL_Device& device)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    MaskSize(renderer_.width, renderer_.height, width, height);
    DAL_FormatWord format = MaskFormat(device);
    // Captures format by reference, so a second call after format has changed makes both textures
    // in the new format.
    auto makeTextures = [&] {
        device.CreateTexture2D(&maskTexture_, width, height, 1, format, false, true, false, false, 0, 0);
        device.CreateTexture2D(&blurTexture_, width, height, 1, format, false, true, false, false, 0, 0);
    };
    makeTextures();
    // Creation can fail even for a format reported as supported. The retry goes straight to the
    // later choices, because asking MaskFormat again would give B5G6R5 again.
    if (!maskTexture_ && format == DAL_FORMAT_B5G6R5_UNORM)
    {
        format = device.IsFormatSupported(DAL_FORMAT_R16_FLOAT, DAL_USAGE_RENDERTARGET_TEXTURE, 0)
                     ? DAL_FORMAT_R16_FLOAT
                     : DAL_FORMAT_R8G8B8A8_UNORM;
        makeTextures();
    }
    device.CreateDepthStencil(&depthStencil_, width, height, DAL_FORMAT_D16_UNORM, 0);
    if (!depthStencil_)
        device.CreateDepthStencil(&depthStencil_, width, height, DAL_FORMAT_D24_UNORM_X8_UINT, 0);
    // All or nothing: maskTexture_ alone tells RenderCasters and Apply whether the mask path
    // exists, so it must not stay set when the blur texture or the depth buffer is absent.
    if (maskTexture_ && blurTexture_ && depthStencil_)
    {
        CreateStage(device, format);
        return;
    }
    maskTexture_.Release();
    blurTexture_.Release();
    depthStencil_.Release();
}

void PlanarShadows::CreateStage(DAL_Device& device, DAL_FormatWord format)
{
    device.CreateRendertarget(&maskTarget_, RefHolder<DAL_Texture>(maskTexture_), format, 0, 0);
    device.CreateRendertarget(&blurTarget_, RefHolder<DAL_Texture>(blurTexture_), format, 0, 0);
    // Two framebuffers share the mask target: one has depth for drawing the casters, the other has
    // none for the second blur pass.
    device.CreateFramebuffer(&maskWithDepth_, "PlanarShadowsDS", 0, 0);
    device.CreateFramebuffer(&maskOnly_, "PlanarShadowsT0", 0, 0);
    device.CreateFramebuffer(&blurOnly_, "PlanarShadowsT1", 0, 0);
    if (maskWithDepth_)
    {
        maskWithDepth_->SetRendertarget(maskTarget_, 0);
        maskWithDepth_->SetDepthStencil(depthStencil_);
    }
    if (maskOnly_)
        maskOnly_->SetRendertarget(maskTarget_, 0);
    if (blurOnly_)
        blurOnly_->SetRendertarget(blurTarget_, 0);
    // The effect, its parameters and its techniques may be missing, so each pointer is tested
    // before it is used.
    effect_ = EffectManager::Instance().GetEffect("DrawPlanarShadows.efo");
    if (effect_)
    {
        viewport_ = effect_->FindParameter("IN_Viewport");
        cameraProjection_ = effect_->FindParameter("IN_CameraProjectionMatrix");
        shadowControl_ = effect_->FindParameter("IN_ShdCtrl");
        texture0_ = effect_->FindParameter("IN_Texture0");
        texture0Size_ = effect_->FindParameter("IN_Texture0Size");
        post_ = effect_->FindTechnique("RenderPost");
        final_ = effect_->FindTechnique("RenderFinal");
        // Set once here, since nothing later in this code changes it.
        if (viewport_ != nullptr)
            viewport_->SetFloat4(2.0f, -2.0f, -1.0f, 1.0f);
    }
    quad_.Create(&device);
    device.CreateVertexBuffer(&shadowQuads_, kShadowQuadVertices * sizeof(Vertex), true, false, kShadowQuadCopies,
                              0, nullptr);
}

bool PlanarShadows::FlagCasters()
{
    Camera* camera = renderer_.camera;
    if (camera == nullptr)
        return false;
    // The update must come before the cull, which reads the view-projection matrix.
    camera->Update();
    return renderer_.CullPlanarShadowItems(kCasterViews, camera->viewProjectionMatrix);
}

void PlanarShadows::SetTexture0(const RefHolder<DAL_Texture2D>& texture)
{
    if (texture0_ != nullptr)
        texture0_->SetTexture(RefHolder<DAL_Texture>(texture));
    // Passes the size and its reciprocal, the step of one texel: 512x256 gives (512, 256, 1/512,
    // 1/256).
    if (texture0Size_ != nullptr && texture)
    {
        const auto width = static_cast<float>(texture->GetWidth());
        const auto height = static_cast<float>(texture->GetHeight());
        texture0Size_->SetFloat4(width, height, 1.0f / width, 1.0f / height);
    }
}

void PlanarShadows::Blur(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Framebuffer>& target,
                         const RefHolder<DAL_Texture2D>& source, std::uint32_t pass)
{
    const DAL_Colour clear = {0.0f, 0.0f, 0.0f, 0.0f};
    // Returning here skips EndFramebuffer too, so an End is issued only for a framebuffer that was
    // begun.
    if (!target || !commandBuffer->BeginFramebuffer(target, true, false, false, 1.0f, 0, &clear))
        return;
    // Both textures are created with the same size, so the mask's dimensions serve whichever of
    // them is the target.
    DAL_Rect viewport;
    viewport.right = static_cast<std::int32_t>(maskTexture_->GetWidth());
    viewport.bottom = static_cast<std::int32_t>(maskTexture_->GetHeight());
    commandBuffer->SetViewport(viewport, 0.0f, 1.0f);
    SetTexture0(source);
    quad_.Draw(commandBuffer, post_ != nullptr ? post_->GetPass(pass) : nullptr);
    commandBuffer->EndFramebuffer();
}

void PlanarShadows::RenderCasters(const RefHolder<DAL_Commandbuffer>& commandBuffer)
{
    if (!maskTexture_ || !commandBuffer)
        return;
    // With no caster to draw, the mask keeps its old contents. Clearing the flag stops Apply from
    // blending that stale image.
    if (!FlagCasters())
    {
        maskValid_ = false;
        return;
    }
    // Texels that no caster covers stay white going into the blur.
    const DAL_Colour white = {1.0f, 1.0f, 1.0f, 1.0f};
    if (maskWithDepth_ && commandBuffer->BeginFramebuffer(maskWithDepth_, true, true, false, 1.0f, 0, &white))
    {
        DAL_Rect viewport;
        viewport.right = static_cast<std::int32_t>(maskTexture_->GetWidth());
        viewport.bottom = static_cast<std::int32_t>(maskTexture_->GetHeight());
        commandBuffer->SetViewport(viewport, 0.0f, 1.0f);
        MaterialManager::Instance().RenderPlanarShadows(commandBuffer, kVisibleCaster);
        commandBuffer->EndFramebuffer();
    }
    // Two passes, because a texture cannot be read while it is the target: pass 0 goes from mask
    // to blur texture, pass 1 back again. The result ends up in maskTexture_, the one Apply
    // samples.
    Blur(commandBuffer, blurOnly_, maskTexture_, 0);
    Blur(commandBuffer, maskOnly_, blurTexture_, 1);
    maskValid_ = true;
}

void PlanarShadows::Apply(const RefHolder<DAL_Commandbuffer>& commandBuffer)
{
    if (!commandBuffer)
        return;
    if (!maskTexture_)
    {
        // RenderCasters returned before culling in this case, so the casters have to be flagged
        // here.
        if (FlagCasters())
            MaterialManager::Instance().RenderPlanarShadows(commandBuffer, kVisibleCaster);
        return;
    }
    if (!maskValid_)
        return;
    shadowVertices_.clear();
    ClearBoxes();
    const Sky* sky = renderer_.GetSky();
    // Only the last component carries a value, the sky's shadow strength.
    if (shadowControl_ != nullptr && sky != nullptr)
        shadowControl_->SetFloat4(0.0f, 0.0f, 0.0f, sky->GetParameters().planarShadowStrength);
    SetTexture0(maskTexture_);
    if (Camera* camera = renderer_.camera; camera != nullptr && cameraProjection_ != nullptr)
    {
        camera->Update();
        cameraProjection_->SetMatrix(&camera->viewProjectionMatrix.rows[0].x);
    }
    const RenderItem* items = GetRenderItems();
    // Both bits of kCasterViews must be set; an item with only kVisibleCaster is skipped.
    for (std::uint32_t index = 0; index < GetRenderItemCount(); ++index)
        if ((items[index].flags & kCasterViews) == kCasterViews && items[index].owner != nullptr)
            AddShadowBox(items[index]);
    if (boxMinima_.empty())
        return;
    for (std::size_t box = 0; box < boxMinima_.size(); ++box)
    {
        const Vector4& low = boxMinima_[box];
        const Vector4& high = boxMaxima_[box];
        // The quad is flat at the box's lowest height plus the lift, so the box's upper y is not
        // used. A box from (0, 2, 0) to (4, 3, 6) gives two triangles at y = 2.75 covering x 0 to
        // 4 and z 0 to 6.
        const float y = low.y + kFootprintLift;
        shadowVertices_.insert(shadowVertices_.end(), {{low.x, y, low.z, 0, 0},
                                                       {high.x, y, low.z, 0, 0},
                                                       {high.x, y, high.z, 0, 0},
                                                       {low.x, y, low.z, 0, 0},
                                                       {high.x, y, high.z, 0, 0},
                                                       {low.x, y, high.z, 0, 0}});
    }
    // The buffer holds 768 vertices, six per box, so 128 boxes fit and further ones are left out.
    // As 768 is a multiple of six, the cut never splits a quad.
    const auto count =
        static_cast<std::uint32_t>(std::min<std::size_t>(shadowVertices_.size(), kShadowQuadVertices));
    EffectPass* pass = final_ != nullptr ? final_->GetPass(0) : nullptr;
    // The quad helper must be ready because its vertex declaration is borrowed below; Vertex
    // therefore has to keep matching that layout.
    if (pass == nullptr || !shadowQuads_ || !quad_.IsReady())
        return;
    // The buffer is filled before the pass begins, so a failed lock can return without leaving a
    // pass open.
    void* mapped = shadowQuads_->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0);
    if (mapped == nullptr)
        return;
    std::memcpy(mapped, shadowVertices_.data(), count * sizeof(Vertex));
    shadowQuads_->Unlock();
    pass->Begin(commandBuffer, false);
    pass->Commit();
    const std::uint32_t offset = 0;
    const std::uint32_t stride = sizeof(Vertex);
    commandBuffer->SetVertexBuffers(&shadowQuads_, 1, &offset, &stride);
    commandBuffer->SetVertexDeclaration(quad_.GetDeclaration());
    commandBuffer->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    commandBuffer->Draw(count, 0);
    pass->End();
}

void PlanarShadows::ClearBoxes()
{
    boxMinima_.clear();
    boxMaxima_.clear();
}

// Projects the eight corners of the item's bounds with its flattening matrix and passes the box
// around the results to AddBox.
void PlanarShadows::AddShadowBox(const RenderItem& item)
{
    const Sky* sky = renderer_.GetSky();
    if (sky == nullptr)
        return;
    const Matrix4 flatten = item.GetPlanarShadowMatrix(*sky, renderer_.lightSets);
    Vector4 low = {INFINITY, INFINITY, INFINITY, 0.0f};
    Vector4 high = {-INFINITY, -INFINITY, -INFINITY, 0.0f};
    // The bits of the index choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // takes the maximum x, minimum y and maximum z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector4 point = {(corner & 1) ? item.boundsMax.x : item.boundsMin.x,
                               (corner & 2) ? item.boundsMax.y : item.boundsMin.y,
                               (corner & 4) ? item.boundsMax.z : item.boundsMin.z, 1.0f};
        const Vector4 projected = TransformRowVector(point, flatten);
        // Written as a negation so that a NaN w is rejected as well. The division below needs a
        // positive w.
        if (!(projected.w > 0.0f))
            return;
        const float x = projected.x / projected.w;
        const float y = projected.y / projected.w;
        const float z = projected.z / projected.w;
        low = {std::fmin(low.x, x), std::fmin(low.y, y), std::fmin(low.z, z), 0.0f};
        high = {std::fmax(high.x, x), std::fmax(high.y, y), std::fmax(high.z, z), 0.0f};
    }
    AddBox(low, high);
}

// Two boxes overlap when, on all three axes, their centres are no further apart than the sum of
// their half sizes. Touching counts: 0 to 2 against 2 to 5 compares 2.5 with 1 + 1.5. Since y is
// tested too, shadows at different heights keep separate boxes.
bool PlanarShadows::Overlaps(std::size_t box, const Vector4& otherMin, const Vector4& otherMax) const
{
    const Vector4& low = boxMinima_[box];
    const Vector4& high = boxMaxima_[box];
    auto axis = [](float lowA, float highA, float lowB, float highB) {
        return std::fabs((lowA + highA) - (lowB + highB)) * 0.5f <= (highA - lowA) * 0.5f + (highB - lowB) * 0.5f;
    };
    return axis(low.x, high.x, otherMin.x, otherMax.x) && axis(low.y, high.y, otherMin.y, otherMax.y) &&
           axis(low.z, high.z, otherMin.z, otherMax.z);
}

void PlanarShadows::Grow(std::size_t box, const Vector4& otherMin, const Vector4& otherMax)
{
    Vector4& low = boxMinima_[box];
    Vector4& high = boxMaxima_[box];
    low = {std::fmin(low.x, otherMin.x), std::fmin(low.y, otherMin.y), std::fmin(low.z, otherMin.z), low.w};
    high = {std::fmax(high.x, otherMax.x), std::fmax(high.y, otherMax.y), std::fmax(high.z, otherMax.z), high.w};
}

// Keeps the stored boxes free of overlaps, so that quads on one plane do not blend the mask twice
// over the same spot. Minima and maxima are parallel arrays and must be changed together.
void PlanarShadows::AddBox(const Vector4& boxMin, const Vector4& boxMax)
{
    for (std::size_t box = 0; box < boxMinima_.size(); ++box)
        if (Overlaps(box, boxMin, boxMax))
        {
            Grow(box, boxMin, boxMax);
            // The grown box may now reach others. With x ranges 0 to 1, 3 to 4 and 5 to 6, adding
            // 1 to 3 grows the first to 0 to 3, which touches the second and becomes 0 to 4; 5 to
            // 6 stays apart.
            Consolidate();
            return;
        }
    boxMinima_.push_back(boxMin);
    boxMaxima_.push_back(boxMax);
}

void PlanarShadows::Consolidate()
{
    bool merged = true;
    // Each merge restarts the search, because the erase shifts the indices and the larger box may
    // overlap one already compared. A merge removes one box, so the loop ends.
    while (merged && boxMinima_.size() >= 2)
    {
        merged = false;
        for (std::size_t first = 0; first < boxMinima_.size() && !merged; ++first)
            for (std::size_t second = 0; second < boxMinima_.size() && !merged; ++second)
            {
                if (second == first || !Overlaps(first, boxMinima_[second], boxMaxima_[second]))
                    continue;
                Grow(first, boxMinima_[second], boxMaxima_[second]);
                boxMinima_.erase(boxMinima_.begin() + static_cast<std::ptrdiff_t>(second));
                boxMaxima_.erase(boxMaxima_.begin() + static_cast<std::ptrdiff_t>(second));
                merged = true;
            }
    }
}
