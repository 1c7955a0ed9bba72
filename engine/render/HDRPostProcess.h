#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"
#include "render/SceneDepth.h"

#include <array>
#include <cstdint>
#include <functional>

// The six placement words the renderer hands to the HDR stage's target
// creation; 0 on both devices.
using HDRPlacements = std::array<std::uint32_t, 6>;

// The last step of the 3D frame: turns the scene path's linear colour into
// the displayable image on the target the caller has begun (the back
// buffer). Kinds: 1 simple, 2 filmic, 3 mobile. Render thread only.
class HDRPostProcess
{
public:
    static constexpr std::int32_t kSimple = 1;
    static constexpr std::int32_t kFilmic = 2;
    static constexpr std::int32_t kMobile = 3;

    virtual ~HDRPostProcess() = default;
    // Makes the stage's own targets for a back buffer of that size.
    virtual void Init(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) = 0;
    virtual std::int32_t GetType() const = 0;
    // Work on the scene colour before the back buffer is begun.
    virtual void Begin(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                       const RefHolder<DAL_Texture2D>& sceneColor) = 0;
    // Draws the image into the begun target; a viewport given is used for
    // the draw, and the full back buffer is set again afterwards.
    virtual void End(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
                     const DAL_Rect* viewport) = 0;
    // Whether EndResolvingDepth can stand in for the render path's colour
    // resolve: the scene colour read as the path composed it, and the
    // view-space depth written from the depth buffer.
    virtual bool ResolvesSceneDepth() const { return false; }
    // End, with the view-space depth of depth in the image's alpha; only
    // asked of a stage that resolves scene depth.
    virtual void EndResolvingDepth(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                   const RefHolder<DAL_Texture2D>& sceneColor, const SceneDepth&,
                                   const DAL_Rect* viewport)
    {
        End(commandBuffer, sceneColor, viewport);
    }
    // Whether End, or EndResolvingDepth with depth when it is given, writes
    // every pixel of the whole begun target from a scene colour: the caller
    // need not clear it first.
    virtual bool WritesWholeTarget(const SceneDepth*) const { return false; }
    // Draws once each pass Begin may draw, from inputs of the formats a
    // frame gives it, calling between after each: the driver makes a pass's
    // shaders when it first draws it, and a stage that waits for its first
    // frame makes that frame stand still. It writes only targets a frame
    // writes before it reads them, and keeps the adaptation's frame count.
    // Nothing for a stage whose passes are few.
    virtual void MakeShaders(const RefHolder<DAL_Commandbuffer>&, const RefHolder<DAL_Texture2D>&,
                             const std::function<void()>&)
    {
    }
    // Makes the targets again for a new size.
    virtual void Resize(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) = 0;
    // Writes the full-screen quad again after the device was lost.
    virtual void BuildQuad() = 0;
};
