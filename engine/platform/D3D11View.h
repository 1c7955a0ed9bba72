#pragma once

#include "platform/D3D11Resource.h"

#include <cstdint>
#include <memory>

namespace d3d11
{
// A view is a descriptor over a resource's memory: which format reads it
// and which mip and array slices it covers. It keeps its resource alive.
// Views are made shared, so that work recorded on a deferred context keeps
// them.
class View : public std::enable_shared_from_this<View>
{
public:
    View(std::shared_ptr<Resource> resource, std::uint32_t format, std::uint32_t mipSlice,
         std::uint32_t firstArraySlice, std::uint32_t arraySize)
        : resource_(std::move(resource)), format_(format), mipSlice_(mipSlice), firstArraySlice_(firstArraySlice),
          arraySize_(arraySize)
    {
    }
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Resource& GetResource() const { return *resource_; }
    const std::shared_ptr<Resource>& GetResourcePointer() const { return resource_; }
    std::uint32_t GetFormat() const { return format_; }
    std::uint32_t GetMipSlice() const { return mipSlice_; }
    std::uint32_t GetFirstArraySlice() const { return firstArraySlice_; }
    std::uint32_t GetArraySize() const { return arraySize_; }

private:
    std::shared_ptr<Resource> resource_;
    std::uint32_t format_;
    std::uint32_t mipSlice_;
    std::uint32_t firstArraySlice_;
    std::uint32_t arraySize_;
};

// A render-target or depth-stencil view: a View of the dimension it was
// made with.
class TargetView : public View
{
public:
    TargetView(std::shared_ptr<Resource> resource, std::uint32_t format, std::uint32_t dimension,
               std::uint32_t mipSlice, std::uint32_t firstArraySlice, std::uint32_t arraySize)
        : View(std::move(resource), format, mipSlice, firstArraySlice, arraySize), dimension_(dimension)
    {
    }

    // A kRtvDimension value for render targets, kDsvDimension for depth.
    std::uint32_t GetDimension() const { return dimension_; }

private:
    std::uint32_t dimension_;
};

class RenderTargetView : public TargetView
{
public:
    using TargetView::TargetView;
};

// What shaders read: a dimension and a range of mips of every slice, or a
// range of a buffer's elements.
class ShaderResourceView : public View
{
public:
    // The description's mip levels are the ones the view covers.
    ShaderResourceView(std::shared_ptr<Resource> resource, const ShaderResourceViewDesc& desc, std::uint32_t arraySize)
        : View(std::move(resource), desc.format, desc.mostDetailedMip, 0, arraySize), desc_(desc)
    {
    }
    ShaderResourceView(std::shared_ptr<Resource> resource, const BufferViewDesc& desc)
        : View(std::move(resource), desc.format, 0, 0, 1), desc_{desc.format, kSrvDimensionBufferEx, 0, 1},
          elements_(desc)
    {
    }

    const ShaderResourceViewDesc& GetDesc() const { return desc_; }
    // Zero for a texture's view.
    const BufferViewDesc& GetElements() const { return elements_; }

private:
    ShaderResourceViewDesc desc_;
    BufferViewDesc elements_{};
};

// What compute shaders read and write: one mip of a range of a texture's
// slices, or a range of a buffer's elements.
class UnorderedAccessView : public View
{
public:
    UnorderedAccessView(std::shared_ptr<Resource> resource, const UnorderedAccessViewDesc& desc)
        : View(std::move(resource), desc.format, desc.mipSlice, desc.firstSlice, desc.sliceCount),
          dimension_(desc.viewDimension)
    {
    }
    UnorderedAccessView(std::shared_ptr<Resource> resource, const BufferViewDesc& desc)
        : View(std::move(resource), desc.format, 0, 0, 1), dimension_(kUavDimensionBuffer), elements_(desc)
    {
    }

    std::uint32_t GetDimension() const { return dimension_; }
    // Zero for a texture's view.
    const BufferViewDesc& GetElements() const { return elements_; }

private:
    std::uint32_t dimension_;
    BufferViewDesc elements_{};
};

class DepthStencilView : public TargetView
{
public:
    using TargetView::TargetView;
};

// Which part of a resource a render-target or depth-stencil view covers and
// how: array slices, or the depth slices of the mip for a volume, seen
// through a view dimension that must suit the resource's shape (the
// multisampled ones only a multisampled texture, and only its mip 0; the
// plain ones one slice).
struct TargetViewDesc
{
    std::uint32_t format;
    std::uint32_t viewDimension;
    std::uint32_t mipSlice;
    std::uint32_t firstArraySlice;
    std::uint32_t arraySize;
};
} // namespace d3d11
