#pragma once

#include "dal/DAL_Format.h"
#include "dal/DAL_ResourceView.h"
#include "dal/Device_DX11/DAL_DX11_ShaderResource.h"
#include "platform/D3D11View.h"

#include <memory>

class DAL_DX11_Device;
class DAL_Texture;

// A shader-resource or unordered-access view of a texture or of a buffer
// with a single copy; exactly one of the two is made, and without either it
// failed and the device drops it. It keeps its resource alive.
class DAL_DX11_ResourceView : public DAL_ResourceView, public DAL_DX11_ShaderResource
{
public:
    // Format 0 views a texture in its own format; buffers are viewed by
    // what they were made as: raw words or structures.
    DAL_DX11_ResourceView(DAL_DX11_Device& device, const RefHolder<DAL_Resource>& resource, bool shaderResource,
                          DAL_FormatWord format);

    static void Destroy(DAL_DX11_ResourceView* view) { DeleteObject(view); }

    RefHolder<DAL_Resource>* GetResource(RefHolder<DAL_Resource>* out) const override;
    bool IsShaderResourceView() const override { return shaderView_ != nullptr; }

    bool HasView() const { return shaderView_ != nullptr || unorderedView_ != nullptr; }
    const std::shared_ptr<d3d11::ShaderResourceView>& GetShaderView() const { return shaderView_; }
    const std::shared_ptr<d3d11::UnorderedAccessView>& GetUnorderedView() const { return unorderedView_; }
    // A constant block binds a read view in its texture slot.
    std::shared_ptr<d3d11::ShaderResourceView> GetShaderResourceView() override { return shaderView_; }

protected:
    ~DAL_DX11_ResourceView() override;

private:
    void ViewBuffer(bool shaderResource);
    void ViewTexture(DAL_Texture& texture, bool shaderResource, DAL_FormatWord format);

    DAL_DX11_Device& device_;
    RefHolder<DAL_Resource> resource_;
    std::shared_ptr<d3d11::ShaderResourceView> shaderView_;
    std::shared_ptr<d3d11::UnorderedAccessView> unorderedView_;
};
