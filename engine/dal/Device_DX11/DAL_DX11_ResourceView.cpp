#include "dal/Device_DX11/DAL_DX11_ResourceView.h"

#include "dal/DAL_Texture.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_IndexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_StructuredBuffer.h"
#include "dal/Device_DX11/DAL_DX11_TextureFormats.h"
#include "dal/Device_DX11/DAL_DX11_TextureResource.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "platform/DxgiFormat.h"

namespace
{
const DAL_DX11_BufferCopies* CopiesOf(DAL_Resource& resource)
{
    switch (resource.GetKind())
    {
    case DAL_KIND_VERTEXBUFFER:
        return &static_cast<DAL_DX11_VertexBuffer&>(resource).GetCopies();
    case DAL_KIND_INDEXBUFFER:
        return &static_cast<DAL_DX11_IndexBuffer&>(resource).GetCopies();
    case DAL_KIND_STRUCTUREDBUFFER:
        return &static_cast<DAL_DX11_StructuredBuffer&>(resource).GetCopies();
    default:
        return nullptr;
    }
}

bool IsTexture(DAL_ResourceKind kind)
{
    return kind == DAL_KIND_TEXTURE1D || kind == DAL_KIND_TEXTURE2D || kind == DAL_KIND_TEXTURE3D ||
           kind == DAL_KIND_TEXTURECUBE;
}

// Mip 0 of every slice of the texture kind: a cube's six faces as a 2D
// array, a volume's depth.
d3d11::UnorderedAccessViewDesc UnorderedTextureDesc(DAL_ResourceKind kind, std::uint32_t format,
                                                     const d3d11::Resource& resource)
{
    switch (kind)
    {
    case DAL_KIND_TEXTURE1D:
        return {format, d3d11::kUavDimensionTexture1D, 0, 0, 1};
    case DAL_KIND_TEXTURE2D:
        return {format, d3d11::kUavDimensionTexture2D, 0, 0, 1};
    case DAL_KIND_TEXTURE3D:
        return {format, d3d11::kUavDimensionTexture3D, 0, 0, resource.GetSubresource(0)->depth};
    default:
        return {format, d3d11::kUavDimensionTexture2DArray, 0, 0, d3d11::kCubeFaces};
    }
}
} // namespace

DAL_DX11_ResourceView::DAL_DX11_ResourceView(DAL_DX11_Device& device, const RefHolder<DAL_Resource>& resource,
                                             bool shaderResource, DAL_FormatWord format)
    : device_(device), resource_(resource)
{
    if (!resource_)
        return;
    if (IsTexture(resource_->GetKind()))
        ViewTexture(static_cast<DAL_Texture&>(*resource_), shaderResource, format);
    else
        ViewBuffer(shaderResource);
}

void DAL_DX11_ResourceView::ViewBuffer(bool shaderResource)
{
    const DAL_DX11_BufferCopies* copies = CopiesOf(*resource_);
    // A view sees one Direct3D buffer: copies that rotate would leave it
    // behind on the next rewrite.
    if (copies == nullptr || copies->GetCopyCount() != 1 || copies->GetCopy(0) == nullptr)
        return;
    const std::shared_ptr<d3d11::Buffer>& buffer = copies->GetCopy(0);
    const d3d11::BufferDesc& shape = buffer->GetDesc();
    d3d11::BufferViewDesc desc{};
    if ((shape.miscFlags & d3d11::kMiscBufferAllowRawViews) != 0)
        desc = {DXGI_FORMAT_R32_TYPELESS, 0, shape.byteWidth / 4, d3d11::kBufferViewRaw};
    else if ((shape.miscFlags & d3d11::kMiscBufferStructured) != 0 && shape.structureByteStride != 0)
        desc = {0, 0, shape.byteWidth / shape.structureByteStride, 0};
    else
        return;
    if (shaderResource)
        shaderView_ = device_.GetD3DDevice().CreateShaderResourceView(buffer, desc);
    else
        unorderedView_ = device_.GetD3DDevice().CreateUnorderedAccessView(buffer, desc);
}

void DAL_DX11_ResourceView::ViewTexture(DAL_Texture& texture, bool shaderResource, DAL_FormatWord format)
{
    auto* owner = dynamic_cast<DAL_DX11_TextureResource*>(&texture);
    if (owner == nullptr)
        return;
    if (shaderResource)
    {
        std::shared_ptr<d3d11::ShaderResourceView> own = owner->GetShaderResourceView();
        if (own == nullptr || format == 0)
        {
            shaderView_ = std::move(own);
            return;
        }
        d3d11::ShaderResourceViewDesc desc = own->GetDesc();
        desc.format = DAL_DX11_ResolveTextureFormats(format).view;
        shaderView_ = device_.GetD3DDevice().CreateShaderResourceView(own->GetResourcePointer(), desc);
        return;
    }
    // Files are read-only.
    if (texture.GetNameHash() != 0)
        return;
    texture.WaitReady();
    const std::shared_ptr<d3d11::Resource> resource = owner->GetD3DResource();
    if (resource == nullptr)
        return;
    const std::uint32_t viewFormat = DAL_DX11_ResolveTextureFormats(format != 0 ? format : texture.GetFormat()).view;
    unorderedView_ = device_.GetD3DDevice().CreateUnorderedAccessView(
        resource, UnorderedTextureDesc(texture.GetKind(), viewFormat, *resource));
}

DAL_DX11_ResourceView::~DAL_DX11_ResourceView()
{
    device_.GetResourceViews().Remove(this);
}

RefHolder<DAL_Resource>* DAL_DX11_ResourceView::GetResource(RefHolder<DAL_Resource>* out) const
{
    *out = resource_;
    return out;
}
