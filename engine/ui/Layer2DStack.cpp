/*
 * Registers a factory during static initialisation, through which a renderer gets its set of 2D
 * layers, and carries out what the renderer asks of them. The layers sit in one array, each
 * off-screen id at its own index and the overlay in the last slot. Empty slots are skipped, so
 * resize, frame and flush calls do nothing before CreateLayers or after DestroyLayers. Font calls
 * go to the shared font manager instead and do not depend on the layers.
 */
#include "ui/Layer2DStack.h"

#include "render/Renderer.h"
#include "ui/FontManager.h"

namespace
{
// Every renderer of a program that links the interface keeps its layers.
struct Layer2DStackFactory
{
    Layer2DStackFactory() { InterfaceLayers::SetFactory(&Make); }

    static std::unique_ptr<InterfaceLayers> Make(Renderer& renderer)
    {
        return std::make_unique<Layer2DStack>(renderer);
    }
};

Layer2DStackFactory g_layer2DStackFactory;
} // namespace

// Named on every program's link line (engine/ui/CMakeLists.txt), so the
// factory above is in place in any program that links the interface.
extern "C" const int tolv_ui_layers_linked = 1;

Layer2DStack::Layer2DStack(Renderer& renderer) : renderer_(renderer)
{
    GetFontManager()->SetRenderDevice(renderer.GetDevice());
}

Layer2DStack::~Layer2DStack()
{
    // The font manager is shared and is not destroyed here, so the device lent to it in the
    // constructor is taken back.
    GetFontManager()->SetRenderDevice(nullptr);
}

Layer2D* Layer2DStack::Find(const Renderer& renderer, std::int32_t id)
{
    // Only this library's factory makes the renderer's interface layers.
    const auto* stack = static_cast<const Layer2DStack*>(renderer.interfaceLayers.get());
    return stack != nullptr ? stack->Get(id) : nullptr;
}

Layer2D* Layer2DStack::Get(std::int32_t id) const
{
    if (id == Layer2D::kOverlayId)
        return layers_[kLayerCount - 1].get();
    // The overlay's array index is not an id: 3 gives the last off-screen layer, while 4 and -2
    // both give null.
    return id >= 0 && id < static_cast<std::int32_t>(kLayerCount) - 1 ? layers_[id].get() : nullptr;
}

void Layer2DStack::CreateLayers()
{
    // This order has to agree with Get, which uses ids 0 to 3 directly as indices and looks for
    // the overlay in the last slot.
    const std::int32_t ids[kLayerCount] = {0, 1, 2, 3, Layer2D::kOverlayId};
    for (std::uint32_t index = 0; index < kLayerCount; ++index)
    {
        layers_[index] = std::make_unique<Layer2D>(renderer_);
        layers_[index]->Init(ids[index]);
    }
}

void Layer2DStack::ReleaseFonts()
{
    GetFontManager()->ReleaseAll();
}

void Layer2DStack::DestroyLayers()
{
    for (std::unique_ptr<Layer2D>& layer : layers_)
        layer.reset();
}

void Layer2DStack::OnResize()
{
    for (std::unique_ptr<Layer2D>& layer : layers_)
        if (layer)
            layer->UpdateOverlaySize();
}

void Layer2DStack::BeginFrame()
{
    // The mark lasts one frame: a layer has to be asked for again, as UseMaterialTarget does, to
    // be wanted in the next.
    for (const std::unique_ptr<Layer2D>& layer : layers_)
        if (layer)
            layer->SetWanted(false);
}

void Layer2DStack::FlushOffscreenLayers(const RefHolder<DAL_Commandbuffer>& commands, const Matrix4& view,
                                        const Matrix4& projection)
{
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(kLayerCount) - 1; ++id)
        if (Layer2D* layer = Get(id))
            layer->Flush(commands, true, 0.0f, view, projection, nullptr);
}

void Layer2DStack::FlushOverlay(const RefHolder<DAL_Commandbuffer>& commands, bool resetAfter, float eyeShift,
                                const Matrix4& view, const Matrix4& projection, const DAL_Rect* viewport)
{
    if (Layer2D* overlay = Get(Layer2D::kOverlayId))
        overlay->Flush(commands, resetAfter, eyeShift, view, projection, viewport);
}

void Layer2DStack::OnDeviceLost()
{
    GetFontManager()->OnDeviceLost();
}

void Layer2DStack::RestoreLayers()
{
    for (std::unique_ptr<Layer2D>& layer : layers_)
        if (layer)
            layer->RestoreWhiteTexture();
}

void Layer2DStack::RestoreFonts()
{
    GetFontManager()->OnDeviceReset();
}

bool Layer2DStack::UseMaterialTarget(RefHolder<DAL_Texture2D>& target)
{
    // Without the layer the caller's target is left as it was.
    Layer2D* layer = Get(Renderer::kMaterialLayerId);
    if (layer == nullptr)
        return false;
    layer->GetTarget(&target);
    layer->SetWanted(true);
    return true;
}
