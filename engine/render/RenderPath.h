#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"
#include "render/SceneDepth.h"

#include <cstdint>

// A scene render path: turns the scene of the renderer's current camera
// into a colour texture that the HDR stage brings onto the back buffer.
// Kinds: 1 forward, 2 null, 3 deferred. A path made for the right eye shares
// the left eye's targets; the left-eye path outlives it. Main thread only.
class RenderPath
{
public:
    static constexpr std::int32_t kForward = 1;
    static constexpr std::int32_t kNull = 2;
    static constexpr std::int32_t kDeferred = 3;
    static constexpr std::uint32_t kReflectionTargets = 4;

    virtual ~RenderPath() = default;
    virtual std::int32_t GetType() const = 0;
    // Renders one view with the renderer's current camera.
    virtual void Render() = 0;
    // The finished scene colour; empty when there is none.
    virtual RefHolder<DAL_Texture2D> GetColorTarget() const = 0;
    // The depth the HDR stage writes as view-space depth into the alpha of
    // the colour target, when the last frame left that to it; null when the
    // colour target's alpha holds it already.
    virtual const SceneDepth* GetUnresolvedDepth() const { return nullptr; }
    // Makes the screen-sized targets again at the renderer's size.
    virtual void CreateTargets() = 0;
    // Reflection plane index's colour; empty when never made and for an
    // index of 4 or more.
    virtual RefHolder<DAL_Texture2D> GetTarget(std::uint32_t index) const = 0;
    // Writes the full-screen quads again after the device was restored.
    virtual void RefreshQuad() = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
};

// The path that renders nothing.
class NullRenderPath : public RenderPath
{
public:
    std::int32_t GetType() const override { return kNull; }
    void Render() override {}
    RefHolder<DAL_Texture2D> GetColorTarget() const override { return {}; }
    void CreateTargets() override {}
    RefHolder<DAL_Texture2D> GetTarget(std::uint32_t) const override { return {}; }
    void RefreshQuad() override {}
    std::uint32_t GetWidth() const override { return 0; }
    std::uint32_t GetHeight() const override { return 0; }
};
