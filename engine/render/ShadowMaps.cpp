/*
 * Fits, fills and clears the depth maps of one light. In a frame the light's settings come first,
 * then UpdateCullMatrix, then CollectCasters, then Render, because each step reads what the one
 * before stored. CollectCasters derives the matrices and marks render items with map bits; Render
 * uses those bits to pick what is drawn, and hasCasters_ with hasContent_ to choose between
 * drawing, clearing and leaving a map alone. A zero light direction stands for no light
 * throughout. Maps are created all or none, so textures_[0] answers for the whole set.
 */
#include "render/ShadowMaps.h"

#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"
#include "render/Camera.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/Renderer.h"
#include "render/RenderLight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
    // Preferred first: the smallest depth format both sampled and rendered.
    constexpr DAL_FormatWord kShadowDepthFormats[] = {DAL_FORMAT_D16_UNORM, DAL_FORMAT_D24_UNORM_X8_UINT,
                                                      DAL_FORMAT_D32_FLOAT};
    // Maps clip space to texture space: x to 0..1, y to 1..0, depth as it is.
    const Matrix4 kShadowTextureBias = {{{0.5f, 0.0f, 0.0f, 0.0f},
                                         {0.0f, -0.5f, 0.0f, 0.0f},
                                         {0.0f, 0.0f, 1.0f, 0.0f},
                                         {0.5f, 0.5f, 0.0f, 1.0f}}};
    // Depth margins in front of and behind a cascade's box, in slice
    // lengths: near cascades reach far back for casters outside the view.
    constexpr float kShadowMarginFactors[] = {20.0f, 10.0f, 5.0f};
    // Used for the fourth cascade and those after it, which have no entry in the table above.
    constexpr float kShadowFarMarginFactor = 3.0f;
    // Caps the depth margin in world units, so that long slices do not spread the map's depth
    // precision over an unbounded range.
    constexpr float kShadowMarginLimit = 2048.0f;
    // As large as the biggest cascade factor, since the cull volume has to keep casters for every
    // cascade.
    constexpr float kShadowCullMarginFactor = 20.0f;
    // Matches the 1.1 by which FitCascades extends the last slice, so the cull volume reaches as
    // far as the last cascade does.
    constexpr float kShadowCullFarScale = 1.1f;
    // The least depth of a slice, which keeps a slice from collapsing when split fractions are
    // equal or fall.
    constexpr float kShadowMinSlice = 0.0001f;
    // Start value for minimum and maximum searches: any real coordinate of smaller size replaces
    // it.
    constexpr float kShadowCasterFar = 1e8f;
    // A caster's box may reach this far outside its cascade's slice box.
    constexpr float kShadowFitAllowance = 1.0f;
    // Puts the spot map's far plane 5 percent beyond the light's distance.
    constexpr float kShadowSpotRangeScale = 1.05f;

    // fmin and fmax return the other operand when one is NaN, so a NaN component does not spread
    // into the box.
    Vector4 ShadowMinimum(const Vector4& a, const Vector4& b)
    {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), std::fmin(a.w, b.w)};
    }

    Vector4 ShadowMaximum(const Vector4& a, const Vector4& b)
    {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w)};
    }

    // Bits 0, 1 and 2 of corner pick the maximum of x, y and z. Corner 5 (binary 101) is maximum
    // x, minimum y, maximum z.
    Vector4 ShadowBoxCorner(const Vector4& boxMin, const Vector4& boxMax, int corner)
    {
        return {(corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
                (corner & 4) ? boxMax.z : boxMin.z, 1.0f};
    }

    // Where a box lies in the clip space of m: whether all its corners are
    // beyond one same plane, and else the extent of its projection.
    struct ShadowClipExtent
    {
        bool outside = true;
        float width = 0.0f;
        float height = 0.0f;
    };

    ShadowClipExtent ShadowClipBox(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& m)
    {
        // Starts with all six plane bits set. A bit survives the ANDs only if every corner is
        // beyond that plane, so a box that merely straddles planes ends at 0 and is kept, even if
        // no corner is inside.
        std::uint32_t common = 0x3F;
        Vector4 clip[8];
        for (int corner = 0; corner < 8; ++corner)
        {
            clip[corner] = TransformRowVector(ShadowBoxCorner(boxMin, boxMax, corner), m);
            common &= ClipOutcode(clip[corner]);
        }
        ShadowClipExtent extent;
        if (common != 0)
            return extent;
        extent.outside = false;
        float minX = kShadowCasterFar, maxX = -kShadowCasterFar, minY = kShadowCasterFar, maxY = -kShadowCasterFar;
        for (const Vector4& c : clip)
        {
            // Divides by w for clip units, where the full map is 2 wide. Cascade matrices are
            // orthographic and leave w at 1, so there the division changes nothing.
            minX = std::fmin(minX, c.x / c.w);
            maxX = std::fmax(maxX, c.x / c.w);
            minY = std::fmin(minY, c.y / c.w);
            maxY = std::fmax(maxY, c.y / c.w);
        }
        extent.width = maxX - minX;
        extent.height = maxY - minY;
        return extent;
    }

    // Row-vector convention: the translation sits in the last row, where the paraboloid code needs
    // the light's position.
    Matrix4 ShadowTranslationRow(const Vector4& position)
    {
        Matrix4 m = IdentityMatrix();
        m.rows[3] = {position.x, position.y, position.z, 1.0f};
        return m;
    }
}

ShadowMaps::ShadowMaps(Renderer& renderer, Mode mode, std::uint32_t cascadeCount, const std::uint32_t* sizes,
                       const std::uint32_t* placements)
    : renderer_(renderer), mode_(mode)
{
    // Only cascades get a count; the other modes keep 0. The clamp can raise it, so sizes and a
    // non-null placements need at least two entries even when the caller asks for one cascade.
    if (mode == kCascades)
        cascadeCount_ = std::clamp(cascadeCount, kMinCascades, kMaxMaps);
    for (std::uint32_t slot = 0; slot < kMaxMaps; ++slot)
    {
        // Whatever the first render finds in a map is cleared.
        hasContent_[slot] = true;
        // This default holds just the view bit. A cascade accepts items by the caster flags in its
        // mask, so it takes none until SetMask adds some.
        masks_[slot] = RenderItem::kFirstShadowMapView << slot;
        views_[slot] = projections_[slot] = viewProjections_[slot] = shadowMatrices_[slot] = IdentityMatrix();
    }
    DAL_Device* device = renderer_.device;
    // Masks and matrices are already set at this point, so a set without maps still answers its
    // getters with identities.
    if (device == nullptr || sizes == nullptr)
        return;
    DAL_FormatWord format = 0;
    // One format has to pass both tests, because the same texture is rendered as depth and later
    // sampled.
    for (const DAL_FormatWord candidate : kShadowDepthFormats)
        if (device->IsFormatSupported(candidate, DAL_USAGE_TEXTURE, 0) &&
            device->IsFormatSupported(candidate, DAL_USAGE_RENDERTARGET_TEXTURE, 0))
        {
            format = candidate;
            break;
        }
    if (format == 0)
        return;
    switch (mode)
    {
    case kCascades:
        CreateCascades(sizes, placements, format);
        break;
    case kParaboloid:
        CreateParaboloid(sizes[0], placements, format);
        break;
    case kSpot:
        CreateSpot(sizes[0], placements, format);
        break;
    }
}

ShadowMaps::~ShadowMaps()
{
    ReleaseMaps();
}

void ShadowMaps::CreateCascades(const std::uint32_t* sizes, const std::uint32_t* placements, DAL_FormatWord format)
{
    for (std::uint32_t index = 0; index < cascadeCount_; ++index)
    {
        sizes_[index] = sizes[index];
        renderer_.device->CreateTexture2D(&textures_[index], sizes[index], sizes[index], 1, format, false, true, false,
                                          false, 0, placements != nullptr ? placements[index] : 0);
        char name[32];
        std::snprintf(name, sizeof name, "ShadowMapCascade%u", index);
        // One failure drops the cascades already made as well, so no partly built set is left
        // behind.
        if (!textures_[index] || !AttachMap(index, name, format))
        {
            ReleaseMaps();
            return;
        }
    }
    // The nearest cascade covers the camera's own view and is kept whole.
    for (std::uint32_t index = 0; index < kMaxMaps; ++index)
        fitToCasters_[index] = index >= 1;
    // The power of 1.5 makes near cascades shorter than far ones. With three cascades the first
    // two end at about 0.19 and 0.54 of the range. Entries from the last cascade on go unread by
    // FitCascades, which ends that cascade at the range's far end.
    for (std::uint32_t index = 0; index < kMaxSplits; ++index)
        splits_[index] = std::pow(static_cast<float>(index + 1) / static_cast<float>(cascadeCount_), 1.5f);
}

void ShadowMaps::CreateParaboloid(std::uint32_t size, const std::uint32_t* placements, DAL_FormatWord format)
{
    sizes_[0] = sizes_[1] = size;
    DAL_Device& device = *renderer_.device;
    if (DAL_Device::GetDeviceType() != DAL_DEVICE_DX11)
    {
        for (std::uint32_t index = 0; index < 2; ++index)
            device.CreateTexture2D(&textures_[index], size, size, 1, format, false, true, false, false, 0,
                                   placements != nullptr ? placements[index] : 0);
    }
    else
    {
        // Both hemispheres side by side in one texture.
        device.CreateTexture2D(&textures_[0], 2 * size, size, 1, format, false, true, false, false, 0, 0);
        // Both slots hold the same texture; DrawMaps compares the two pointers to recognise this
        // layout. Each slot still gets its own depth view and framebuffer.
        textures_[1] = textures_[0];
    }
    if (!textures_[0] || !textures_[1] || !AttachMap(0, "ShadowMapPara0", format) ||
        !AttachMap(1, "ShadowMapPara1", format))
        ReleaseMaps();
}

void ShadowMaps::CreateSpot(std::uint32_t size, const std::uint32_t* placements, DAL_FormatWord format)
{
    sizes_[0] = size;
    renderer_.device->CreateTexture2D(&textures_[0], size, size, 1, format, false, true, false, false, 0,
                                      placements != nullptr ? placements[0] : 0);
    if (!textures_[0] || !AttachMap(0, "ShadowMapSpot", format))
        ReleaseMaps();
}

bool ShadowMaps::AttachMap(std::uint32_t slot, const char* name, DAL_FormatWord format)
{
    DAL_Device& device = *renderer_.device;
    // A failure here can leave the slot half built; the creating methods answer false with
    // ReleaseMaps, which empties every slot.
    device.CreateRendertarget(&depthViews_[slot], RefHolder<DAL_Texture>(textures_[slot]), format, 0, 0);
    if (!depthViews_[slot])
        return false;
    device.CreateFramebuffer(&framebuffers_[slot], name, 0, 0);
    if (!framebuffers_[slot])
        return false;
    framebuffers_[slot]->SetDepthRendertarget(depthViews_[slot]);
    return true;
}

void ShadowMaps::ReleaseMaps()
{
    for (std::uint32_t slot = 0; slot < kMaxMaps; ++slot)
    {
        // Goes in reverse order of creation: the framebuffer refers to the depth view, and the
        // view to the texture. The destructor calls this too, even after a failed creation has
        // already emptied the slots.
        framebuffers_[slot].Release();
        depthViews_[slot].Release();
        textures_[slot].Release();
    }
}

void ShadowMaps::SetLightDirection(const Vector4& direction)
{
    const float lengthSquared = Dot3(direction, direction);
    // Written as a negated comparison so that NaN is caught along with zero. Components so large
    // that their squares overflow to infinity also end as the zero direction, which the fitting
    // methods read as no light.
    if (!(lengthSquared > 0.0f) || std::isinf(lengthSquared))
    {
        lightDirection_ = {};
        return;
    }
    const float scale = 1.0f / std::sqrt(lengthSquared);
    lightDirection_ = {direction.x * scale, direction.y * scale, direction.z * scale, direction.w * scale};
}

void ShadowMaps::SetSplit(std::uint32_t index, float fraction)
{
    if (index < kMaxSplits)
        splits_[index] = fraction;
}

void ShadowMaps::SetFitToCasters(std::uint32_t index, bool fit)
{
    if (index < kMaxMaps)
        fitToCasters_[index] = fit;
}

void ShadowMaps::SetMask(std::uint32_t index, std::uint32_t mask)
{
    // Replaces the whole mask, so the caller passes the view bit along with the caster flags;
    // without the view bit nothing is marked for the map.
    if (index < kMaxMaps)
        masks_[index] = mask;
}

void ShadowMaps::MarkAllForClear()
{
    std::fill(std::begin(hasContent_), std::end(hasContent_), true);
}

bool ShadowMaps::GetRange(float& nearEnd, float& farEnd) const
{
    Camera* camera = renderer_.camera;
    if (camera == nullptr)
        return false;
    camera->Update();
    nearEnd = camera->nearDistance;
    farEnd = std::fmin(distance_, camera->farDistance);
    // A near plane at or beyond the shadow distance would give an empty or reversed range. With
    // near 5 and distance 3 the range becomes 2 to 3.
    if (nearEnd >= farEnd)
        nearEnd = farEnd - 1.0f;
    return true;
}

ShadowMaps::BoxFit ShadowMaps::FitBox(const Vector4& boxMin, const Vector4& boxMax, float sliceNear, float sliceFar,
                                      float marginFactor) const
{
    // The light's view is placed at the box's centre, which makes the corners' depths symmetric
    // about 0; the projection below relies on that.
    const Vector4 centre = {(boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f,
                            (boxMin.z + boxMax.z) * 0.5f, 1.0f};
    // Up must not run along the light.
    const Vector4 up = std::fabs(lightDirection_.y) > 0.8f ? Vector4{0.0f, 0.0f, 1.0f, 0.0f}
                                                            : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    BoxFit fit;
    fit.view = MatrixLookTo(centre, lightDirection_, up);
    Vector4 lo = {kShadowCasterFar, kShadowCasterFar, kShadowCasterFar, 0.0f};
    Vector4 hi = {-kShadowCasterFar, -kShadowCasterFar, -kShadowCasterFar, 0.0f};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector4 light = TransformRowVector(ShadowBoxCorner(boxMin, boxMax, corner), fit.view);
        lo = ShadowMinimum(lo, light);
        hi = ShadowMaximum(hi, light);
    }
    // A slice from 10 to 50 with factor 10 gets 40 * 0.75 * 10 = 300 units of margin on both
    // sides.
    const float margin = std::fmin((sliceFar - sliceNear) * 0.75f * marginFactor, kShadowMarginLimit);
    const float zn = lo.z - margin;
    const float zf = hi.z + margin;
    // Both x and y are mirrored: lo.x lands on 1 and hi.x on -1. The depth offset zf / (zf - zn)
    // sends zn to 0 only because zn equals -zf here. With hi.z 10 and margin 30, zn is -40 and zf
    // is 40, so -40 maps to -0.5 + 0.5 = 0 and 40 maps to 1. Moving the view off the box's centre
    // would need a different offset.
    fit.projection = {{{2.0f / (lo.x - hi.x), 0.0f, 0.0f, 0.0f},
                       {0.0f, 2.0f / (lo.y - hi.y), 0.0f, 0.0f},
                       {0.0f, 0.0f, 1.0f / (zf - zn), 0.0f},
                       {-(lo.x + hi.x) / (lo.x - hi.x), -(lo.y + hi.y) / (lo.y - hi.y), zf / (zf - zn), 1.0f}}};
    return fit;
}

// Matrices multiply row vectors, so the order is view, projection, then bias. The shadow matrix
// therefore takes a world position straight to texture coordinates. FitSpot stores its single map
// through here as well, in slot 0.
void ShadowMaps::StoreCascade(std::uint32_t index, const BoxFit& fit)
{
    views_[index] = fit.view;
    projections_[index] = fit.projection;
    viewProjections_[index] = MultiplyMatrices(fit.view, fit.projection);
    shadowMatrices_[index] = MultiplyMatrices(viewProjections_[index], kShadowTextureBias);
}

void ShadowMaps::UpdateCullMatrix()
{
    float nearEnd = 0.0f;
    float farEnd = 0.0f;
    if (mode_ == kSpot)
    {
        // The cone's own matrix is the cull volume, so the fit is done here ahead of
        // CollectCasters, which repeats it. If the cone cannot be fitted, the previous matrix is
        // used.
        FitSpot();
        cullMatrix_ = viewProjections_[0];
        return;
    }
    // Paraboloid maps stop at this identity, as do cascades without a light or camera.
    cullMatrix_ = IdentityMatrix();
    if (mode_ != kCascades || Dot3(lightDirection_, lightDirection_) == 0.0f || !GetRange(nearEnd, farEnd))
        return;
    const float sliceFar = farEnd * kShadowCullFarScale;
    Vector4 corners[8];
    // One box covers the whole range instead of one per cascade. For a range of 1 to 100 it is
    // fitted around the view from 1 to 110.
    renderer_.camera->GetFrustumSlice(corners, nearEnd, sliceFar);
    Vector4 boxMin = corners[0];
    Vector4 boxMax = corners[0];
    for (const Vector4& corner : corners)
    {
        boxMin = ShadowMinimum(boxMin, corner);
        boxMax = ShadowMaximum(boxMax, corner);
    }
    const BoxFit fit = FitBox(boxMin, boxMax, nearEnd, sliceFar, kShadowCullMarginFactor);
    cullMatrix_ = MultiplyMatrices(fit.view, fit.projection);
}

// The fit runs even with skip set, so matrices and parameters stay current while no caster is
// collected.
void ShadowMaps::CollectCasters(bool skip, const RenderLight* light)
{
    switch (mode_)
    {
    case kCascades:
        FitCascades();
        break;
    case kParaboloid:
        FitParaboloid();
        break;
    case kSpot:
        FitSpot();
        break;
    }
    // Cleared before the early return, so that a skipped frame makes Render clear maps that still
    // hold old casters.
    std::fill(std::begin(hasCasters_), std::end(hasCasters_), false);
    if (skip || noCasterDraw_)
        return;
    if (mode_ != kCascades)
    {
        if (light != nullptr)
            SelectLightCasters(*light);
        return;
    }
    // Must follow FitCascades: items are tested against the matrices fitted above, and those are
    // not valid for this frame without a light.
    if (textures_[0] && Dot3(lightDirection_, lightDirection_) != 0.0f)
        SelectCascadeCasters();
}

void ShadowMaps::SelectLightCasters(const RenderLight& light)
{
    // A point light's two hemispheres take the same casters.
    const std::uint32_t mask = mode_ == kParaboloid ? masks_[0] | masks_[1] : masks_[0];
    bool found = false;
    RenderItem* items = GetRenderItems();
    const std::uint32_t count = GetRenderItemCount();
    for (std::uint32_t at = 0; at < count; ++at)
    {
        RenderItem& item = items[at];
        if ((item.viewMask & RenderItem::kShadowMapViews) == 0 || (item.flags & RenderItem::kLightShadowCaster) == 0)
            continue;
        // The bits come off before the test, so an item that still carries them but lies out of
        // this light's reach is not drawn into its map.
        item.flags &= ~mask;
        // A negative result means the box is out of the light's reach; zero still counts as
        // reached.
        if (light.TestBounds(item.boundsMin, item.boundsMax) < 0.0f)
            continue;
        item.flags |= mask;
        found = true;
    }
    hasCasters_[0] = found;
    if (mode_ == kParaboloid)
        hasCasters_[1] = found;
}

void ShadowMaps::FitCascades()
{
    float nearEnd = 0.0f;
    float farEnd = 0.0f;
    // Without a light or a camera there is nothing to fit the slices to.
    if (Dot3(lightDirection_, lightDirection_) == 0.0f || !GetRange(nearEnd, farEnd))
        return;
    const float range = farEnd - nearEnd;
    // Slices are chained by their unscaled ends. With a range of 1 to 100 and the default splits
    // of three cascades, the ends are about 20, 55 and 100, and the fitted slices are 1 to 26, 16
    // to 71 and 44 to 110.
    float start = nearEnd;
    for (std::uint32_t index = 0; index < cascadeCount_; ++index)
    {
        const bool last = index + 1 == cascadeCount_;
        // The last cascade must not look up a split: with eight cascades, index 7 is past the end
        // of splits_, which has seven entries.
        float end = last ? farEnd : nearEnd + splits_[index] * range;
        if (end <= start + kShadowMinSlice)
            end = start + kShadowMinSlice;
        // Neighbouring slices overlap so that a texel never falls between.
        sliceNear_[index] = start * (index == 0 ? 1.0f : 0.8f);
        sliceFar_[index] = end * (last ? 1.1f : 1.3f);
        marginFactor_[index] = index < std::size(kShadowMarginFactors) ? kShadowMarginFactors[index]
                                                                       : kShadowFarMarginFactor;
        Vector4 corners[8];
        renderer_.camera->GetFrustumSlice(corners, sliceNear_[index], sliceFar_[index]);
        // Seeded from a real corner, so the box needs no artificial start values.
        boundsMin_[index] = boundsMax_[index] = corners[0];
        for (const Vector4& corner : corners)
        {
            boundsMin_[index] = ShadowMinimum(boundsMin_[index], corner);
            boundsMax_[index] = ShadowMaximum(boundsMax_[index], corner);
        }
        StoreCascade(index, FitBox(boundsMin_[index], boundsMax_[index], sliceNear_[index], sliceFar_[index],
                                   marginFactor_[index]));
        if (textures_[index])
        {
            const float width = static_cast<float>(textures_[index]->GetWidth());
            const float height = static_cast<float>(textures_[index]->GetHeight());
            // Holds the texel size and the slice's unscaled end, not the extended sliceFar_.
            // Without a texture the old parameters stay, since there is no size to divide by.
            params_[index] = {1.0f / width, 1.0f / height, 10.0f / end, end};
        }
        // Continues from the unscaled end, so the overlap factors do not build up from one cascade
        // to the next.
        start = end;
    }
}

void ShadowMaps::SelectCascadeCasters()
{
    Vector4 casterMin[kMaxMaps];
    Vector4 casterMax[kMaxMaps];
    float threshold[kMaxMaps];
    for (std::uint32_t index = 0; index < cascadeCount_; ++index)
    {
        // An inverted box: the first caster merged into it sets both sides.
        casterMin[index] = {kShadowCasterFar, kShadowCasterFar, kShadowCasterFar, kShadowCasterFar};
        casterMax[index] = {-kShadowCasterFar, -kShadowCasterFar, -kShadowCasterFar, -kShadowCasterFar};
        // About two texels in clip units: anything smaller is left out.
        threshold[index] =
            textures_[index]
                ? 2.0f / static_cast<float>(std::min(textures_[index]->GetWidth(), textures_[index]->GetHeight()))
                : 1.0f;
    }
    RenderItem* items = GetRenderItems();
    const std::uint32_t count = GetRenderItemCount();
    for (std::uint32_t at = 0; at < count; ++at)
    {
        RenderItem& item = items[at];
        // A single test against the whole shadowed volume spares most distant items the
        // eight-corner test per cascade. It reads cullMatrix_, so UpdateCullMatrix has to run
        // earlier in the frame.
        if ((item.viewMask & RenderItem::kShadowMapViews) == 0 ||
            !Renderer::BoxPassesClipTest(item.boundsMin, item.boundsMax, cullMatrix_))
            continue;
        for (std::uint32_t index = 0; index < cascadeCount_; ++index)
        {
            // Compares caster flags only; the view bits are masked out because they are the result
            // of this loop, not a condition for it.
            if ((item.flags & masks_[index] & ~RenderItem::kShadowMapViews) == 0)
                continue;
            const ShadowClipExtent extent = ShadowClipBox(item.boundsMin, item.boundsMax, viewProjections_[index]);
            // Both sides must be below the threshold, so a long thin caster is kept. For a 1024
            // map the threshold is 2 / 1024, about 0.002 of a clip range 2 wide.
            if (extent.outside || (extent.width < threshold[index] && extent.height < threshold[index]))
                continue;
            // DrawMap passes this same bit to the material manager to choose what is drawn.
            item.flags |= masks_[index] & RenderItem::kShadowMapViews;
            casterMin[index] = ShadowMinimum(casterMin[index], item.boundsMin);
            casterMax[index] = ShadowMaximum(casterMax[index], item.boundsMax);
            hasCasters_[index] = true;
        }
    }
    bool changed = false;
    for (std::uint32_t index = 0; index < cascadeCount_; ++index)
    {
        // A cascade without casters would be cut by the inverted start box, so it keeps its slice
        // box.
        if (!hasCasters_[index] || !fitToCasters_[index])
            continue;
        const Vector4 grownMin = {boundsMin_[index].x - kShadowFitAllowance, boundsMin_[index].y - kShadowFitAllowance,
                                  boundsMin_[index].z - kShadowFitAllowance, boundsMin_[index].w - kShadowFitAllowance};
        const Vector4 grownMax = {boundsMax_[index].x + kShadowFitAllowance, boundsMax_[index].y + kShadowFitAllowance,
                                  boundsMax_[index].z + kShadowFitAllowance, boundsMax_[index].w + kShadowFitAllowance};
        // Intersects the grown slice box with the casters' box. If the slice spans x 0 to 50 and
        // the casters 10 to 200, the result is 10 to 51: empty space is dropped, and far-reaching
        // casters do not widen the map.
        boundsMin_[index] = ShadowMaximum(grownMin, casterMin[index]);
        boundsMax_[index] = ShadowMinimum(grownMax, casterMax[index]);
        changed = true;
    }
    if (!changed)
        return;
    // Refits with the slice depths saved by FitCascades, so the depth margin stays the same
    // although the box shrank. Fitted cascades without casters are recomputed from unchanged
    // bounds and get the same matrices.
    for (std::uint32_t index = 0; index < cascadeCount_; ++index)
        if (fitToCasters_[index])
            StoreCascade(index, FitBox(boundsMin_[index], boundsMax_[index], sliceNear_[index], sliceFar_[index],
                                       marginFactor_[index]));
}

void ShadowMaps::FitParaboloid()
{
    // The shaders take the light's position from the projection's last row
    // and the hemisphere's sign and depth scale from the parameters.
    const float size = static_cast<float>(sizes_[0]);
    const float texel = size > 0.0f ? 1.0f / size : 0.0f;
    for (std::uint32_t index = 0; index < 2; ++index)
    {
        // Not a real projection: it only carries the light's position, and both hemispheres get
        // the same one. The sign in the parameters tells them apart.
        projections_[index] = viewProjections_[index] = ShadowTranslationRow(lightPosition_);
        shadowMatrices_[index] = IdentityMatrix();
        params_[index] = {index == 0 ? 1.0f : -1.0f, 1.0f / distance_, texel, texel};
    }
}

void ShadowMaps::FitSpot()
{
    // A cone without an angle has no projection: the map keeps its last
    // matrices.
    const float radians = angle_ * std::numbers::pi_v<float> / 180.0f;
    const float sine = std::sin(radians);
    // The cotangent below divides by the sine, which is 0 for an angle of 0; an infinite or NaN
    // angle is turned away too.
    if (sine == 0.0f || !std::isfinite(sine))
        return;
    const Vector4 towardsLight = {-lightDirection_.x, -lightDirection_.y, -lightDirection_.z, 0.0f};
    if (Dot3(towardsLight, towardsLight) == 0.0f)
        return;
    // Switches axis when the light runs nearly along x, because an up vector parallel to the view
    // direction gives no usable basis.
    const Vector4 up = std::fabs(lightDirection_.x) > 0.9f ? Vector4{0.0f, 1.0f, 0.0f, 0.0f}
                                                            : Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    const float c = std::cos(radians) / sine;
    const float f = kShadowSpotRangeScale * distance_;
    // Puts depth 0 at one unit from the light and depth 1 at f. With distance 20, f is 21 and q is
    // 21 / -20 = -1.05; at view z -21 the depth is (22.05 - 1.05) / 21 = 1. A distance of at least
    // 1 keeps f above 1 and the divisor below 0.
    const float q = f / (1.0f - f);
    BoxFit fit;
    // The view looks against the light, so lit points have negative view z; the -1 in the
    // projection turns that into a positive w.
    fit.view = MatrixLookTo(lightPosition_, towardsLight, up);
    fit.projection = {{{c, 0.0f, 0.0f, 0.0f}, {0.0f, c, 0.0f, 0.0f}, {0.0f, 0.0f, q, -1.0f}, {0.0f, 0.0f, q, 0.0f}}};
    StoreCascade(0, fit);
    if (textures_[0])
        params_[0] = {1.0f / static_cast<float>(textures_[0]->GetWidth()),
                      1.0f / static_cast<float>(textures_[0]->GetHeight()), 1.0f / distance_, distance_};
}

void ShadowMaps::Render(const RefHolder<DAL_Commandbuffer>& commands, bool clearOnly)
{
    if (!textures_[0] || !commands)
        return;
    // The maps draw at their own sizes; the frame's viewport is the one
    // every later reader must find again.
    const DAL_Rect frameViewport = renderer_.GetCurrentViewport();
    DrawMaps(commands, clearOnly);
    renderer_.SetCurrentViewport(frameViewport);
}

void ShadowMaps::DrawMaps(const RefHolder<DAL_Commandbuffer>& commands, bool clearOnly)
{
    switch (mode_)
    {
    case kCascades:
        for (std::uint32_t index = 0; index < cascadeCount_; ++index)
        {
            // Cascades may differ in size, so the viewport is set again for each one.
            SetViewport(sizes_[index]);
            DrawMap(commands, index, clearOnly || !hasCasters_[index]);
        }
        break;
    case kParaboloid:
        // Both hemispheres have the same edge, so one viewport serves them.
        SetViewport(sizes_[0]);
        DrawMap(commands, 0, clearOnly || !hasCasters_[0]);
        // One texture holds both hemispheres on Direct3D 11.
        if (textures_[1].Get() != textures_[0].Get())
            DrawMap(commands, 1, clearOnly || !hasCasters_[1]);
        else
            hasContent_[1] = hasContent_[0];
        break;
    case kSpot:
        SetViewport(sizes_[0]);
        DrawMap(commands, 0, clearOnly || !hasCasters_[0]);
        break;
    }
}

void ShadowMaps::SetViewport(std::uint32_t size)
{
    const std::int32_t edge = static_cast<std::int32_t>(size);
    renderer_.SetCurrentViewport({0, edge, 0, edge});
}

void ShadowMaps::DrawMap(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t index, bool clear)
{
    // A map that is already cleared needs no second clear, which is why an unused map costs
    // nothing after its first empty frame.
    if ((clear && !hasContent_[index]) || !framebuffers_[index])
        return;
    // On failure hasContent_ keeps its value, so a clear that did not happen is tried again at the
    // next render.
    if (!commands->BeginFramebuffer(framebuffers_[index], false, true, false, 1.0f, 0, nullptr))
        return;
    // Beginning the framebuffer does the clearing; ending it with nothing drawn leaves the map at
    // depth 1.
    if (clear)
    {
        hasContent_[index] = false;
        commands->EndFramebuffer();
        return;
    }
    // Filled before the material manager is called, because the materials read the map's matrices
    // from this record through the pointer they are given. It goes back to idle right after the
    // draw.
    current_.mask = masks_[index];
    current_.view = views_[index];
    current_.projection = projections_[index];
    current_.viewProjection = viewProjections_[index];
    current_.params = params_[index];
    // CollectCasters already reports no casters when drawing is off; this check matters when the
    // switch is turned on between collecting and rendering.
    if (!noCasterDraw_)
        MaterialManager::Instance().RenderShadowMap(commands, masks_[index] & RenderItem::kShadowMapViews, this);
    current_ = MapRecord{};
    commands->EndFramebuffer();
    hasContent_[index] = true;
}

// Returns the combined view-projection, not the entry in projections_. For paraboloid maps that is
// the matrix carrying the light's position.
Matrix4 ShadowMaps::GetProjectionMatrix(std::uint32_t index) const
{
    return index < kMaxMaps ? viewProjections_[index] : IdentityMatrix();
}

Matrix4 ShadowMaps::GetShadowMatrix(std::uint32_t index) const
{
    return index < kMaxMaps ? shadowMatrices_[index] : IdentityMatrix();
}

Vector4 ShadowMaps::GetShadowParam(std::uint32_t index) const
{
    return index < kMaxMaps ? params_[index] : Vector4{};
}

Vector4 ShadowMaps::CasterFlags(const ShadowMaps* maps)
{
    if (maps == nullptr)
        return {1.0f, 1.0f, 1.0f, kCascadeTaps};
    // Reads slots 0 to 2 whatever the cascade count; with two cascades the third flag stays 0, as
    // slot 2 is given no casters.
    const auto flag = [maps](std::uint32_t index) { return maps->hasCasters_[index] ? 1.0f : 0.0f; };
    return {flag(0), flag(1), flag(2), kCascadeTaps};
}

RefHolder<DAL_Texture2D> ShadowMaps::GetCascadeTexture(std::uint32_t index) const
{
    // An empty holder is also returned for a valid index whose map was not created, so callers
    // must test the result.
    return index < kMaxMaps ? textures_[index] : RefHolder<DAL_Texture2D>();
}
