#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture2D.h"
#include "render/RenderGeometry.h"
#include "render/RenderItemOwner.h"

#include <cstdint>

class LightSetTable;
class Sky;

// One draw of a mesh part in the current frame, taken from the frame's
// pool (RenderItemPool). Scene objects fill it during the renderer's
// update; the material system, the shadow maps and the render paths read it
// until the next frame starts.
class alignas(16) RenderItem
{
public:
    // Bits of flags; the view bits also make up viewMask.
    static constexpr std::uint32_t kMainView = 0x1;
    static constexpr std::uint32_t kFirstReflectionView = 0x2;
    static constexpr std::uint32_t kReflectionViews = 0x1E;
    static constexpr std::uint32_t kSkinned = 0x20;
    static constexpr std::uint32_t kSunShadowCaster = 0x200;
    static constexpr std::uint32_t kLightShadowCaster = 0x400;
    static constexpr std::uint32_t kInstanceEntries = 0x1000;
    static constexpr std::uint32_t kNoReflections = 0x2000;
    static constexpr std::uint32_t kNoLightAssignment = 0x4000;
    static constexpr std::uint32_t kDrawsGBuffer = 0x8000;
    static constexpr std::uint32_t kFirstShadowMapView = 0x10000;
    static constexpr std::uint32_t kShadowMapViews = 0xFF0000;
    static constexpr std::uint32_t kCastsPlanarShadow = 0x1000000;
    static constexpr std::uint32_t kDefaultLight = 0x2000000;
    // What a drawn level of detail may be seen in: the main view, the four
    // reflections and the eight shadow maps.
    static constexpr std::uint32_t kAllViews = kMainView | kReflectionViews | kShadowMapViews;

    // Clears what a new draw must not inherit from the record's last use;
    // the matrix, the box and the layer are the filler's to write.
    void Reset();

    // The owner's planar-shadow plane (n, distance) with n.x = distance;
    // zero for owners without one.
    Vector4 GetShadowPlane() const;
    // The direction the item's planar shadow falls along: the owner's own,
    // or worked out from the sky's sun (the background's sun for layer -1)
    // and the lights of the item's set in lightSets, pushing the shadow
    // away from each by its strength, scaled by the owner's direction
    // vector; zero without an owner.
    Vector4 GetShadowLightDirection(const Sky& sky, const LightSetTable& lightSets) const;
    // Projects the item onto its owner's shadow plane along the shadow
    // direction.
    Matrix4 GetPlanarShadowMatrix(const Sky& sky, const LightSetTable& lightSets) const;
    // Projects points along direction onto the plane (n, distance): with
    // row vectors p maps to d.p - (P.p).L, whose w is d.
    static Matrix4 ProjectOntoPlane(const Vector4& plane, const Vector4& direction);

    Matrix4 world;
    Vector4 boundsMin;
    Vector4 boundsMax;
    std::uint32_t flags = 0;
    const RenderGeometry* geometry = nullptr;
    const void* resource = nullptr;
    const RenderItemOwner* owner = nullptr;
    RefHolder<DAL_Texture2D> bonePalette;
    std::uint32_t viewMask = 0;
    // The renderer's reflection record (0..3) the item reflects in.
    std::int32_t reflectionSlot = -1;
    // Squared camera distance to the box centre >> 4, for blended effects.
    std::uint32_t sortKey = 0;
    std::int32_t lightSet = 0;
    // The owner's render layer 0..8, or -1 for the background.
    std::int32_t layer = 0;
    std::int32_t drawParam0 = 0;
    std::int32_t drawParam1 = 0;
    // Lights whose mask shares a bit with it may light the item.
    std::uint32_t lightMask = 0xFFFFFFFFu;
    // The material binding's queued request the item belongs to.
    std::int32_t requestIndex = -1;
    // Names the mesh part for per-instance overrides.
    std::uint64_t partId = 0;
};
