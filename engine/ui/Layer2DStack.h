#pragma once

#include "render/InterfaceLayers.h"
#include "ui/Layer2D.h"

#include <cstdint>
#include <memory>

class Renderer;

// A started renderer's 2D layers: four off-screen ones (ids 0..3) and the
// overlay (-1), made, flushed, restored and destroyed as the renderer
// asks; it also lends the renderer's device to the font cache while it
// lives. Main thread only.
class Layer2DStack final : public InterfaceLayers
{
public:
    static constexpr std::uint32_t kLayerCount = 5;

    explicit Layer2DStack(Renderer& renderer);
    ~Layer2DStack() override;
    Layer2DStack(const Layer2DStack&) = delete;
    Layer2DStack& operator=(const Layer2DStack&) = delete;

    // The renderer's 2D layer of an id 0..3, or the overlay for -1; null for
    // any other id and while the renderer is not started.
    static Layer2D* Find(const Renderer& renderer, std::int32_t id);
    Layer2D* Get(std::int32_t id) const;

    void CreateLayers() override;
    void ReleaseFonts() override;
    void DestroyLayers() override;
    void OnResize() override;
    void BeginFrame() override;
    void FlushOffscreenLayers(const RefHolder<DAL_Commandbuffer>& commands, const Matrix4& view,
                              const Matrix4& projection) override;
    void FlushOverlay(const RefHolder<DAL_Commandbuffer>& commands, bool resetAfter, float eyeShift,
                      const Matrix4& view, const Matrix4& projection, const DAL_Rect* viewport) override;
    void OnDeviceLost() override;
    void RestoreLayers() override;
    void RestoreFonts() override;
    bool UseMaterialTarget(RefHolder<DAL_Texture2D>& target) override;

private:
    Renderer& renderer_;
    // Ids 0, 1, 2, 3 and then the overlay, in the order they are made.
    std::unique_ptr<Layer2D> layers_[kLayerCount];
};
