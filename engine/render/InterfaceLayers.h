#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "dal/DAL_Types.h"

#include <memory>

class DAL_Commandbuffer;
class DAL_Texture2D;
class Renderer;

// The 2D layers of the interface above the renderer, and its fonts' use of
// the render device, driven by the renderer through its start, frames,
// device loss and shutdown. The interface library sets the factory when a
// program that links it starts; without one the renderer keeps no 2D
// layers.
class InterfaceLayers
{
public:
    using Factory = std::unique_ptr<InterfaceLayers> (*)(Renderer& renderer);

    static void SetFactory(Factory factory);
    // Made once the renderer's device runs: the fonts make their pages on it
    // until this goes. Null without a factory.
    static std::unique_ptr<InterfaceLayers> Create(Renderer& renderer);

    virtual ~InterfaceLayers() = default;

    // The off-screen layers 0..3 and the overlay, made on the renderer's
    // device once its own resources are.
    virtual void CreateLayers() = 0;
    // Shutdown: every cached font gives up its pages; later the layers go.
    virtual void ReleaseFonts() = 0;
    virtual void DestroyLayers() = 0;
    // The back buffer took a new size.
    virtual void OnResize() = 0;
    // A frame begins: no layer's target is wanted yet.
    virtual void BeginFrame() = 0;
    // Layers 0..3 into their targets, emptied afterwards.
    virtual void FlushOffscreenLayers(const RefHolder<DAL_Commandbuffer>& commands, const Matrix4& view,
                                      const Matrix4& projection) = 0;
    // The overlay into the bound target, as Layer2D::Flush.
    virtual void FlushOverlay(const RefHolder<DAL_Commandbuffer>& commands, bool resetAfter, float eyeShift,
                              const Matrix4& view, const Matrix4& projection, const DAL_Rect* viewport) = 0;
    // The device is about to lose its resources: the fonts give up their
    // pages.
    virtual void OnDeviceLost() = 0;
    // The device's resources came back: first the layers' white texels,
    // then, once the renderer's own are back, the fonts' pages.
    virtual void RestoreLayers() = 0;
    virtual void RestoreFonts() = 0;
    // The target of the layer materials sample (Renderer::kMaterialLayerId),
    // which then counts as wanted this frame; false without that layer.
    virtual bool UseMaterialTarget(RefHolder<DAL_Texture2D>& target) = 0;
};
