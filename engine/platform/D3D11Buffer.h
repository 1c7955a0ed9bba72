#pragma once

#include "platform/D3D11Resource.h"

#include <functional>
#include <memory>

namespace d3d11
{
// A buffer in host memory: one subresource of byteWidth bytes.
class Buffer : public Resource
{
public:
    // The device checks the description first; null when the memory cannot
    // be had. Initial data, when given, fills the whole buffer.
    static std::shared_ptr<Buffer> Make(const BufferDesc& desc, const SubresourceData* initialData);
    // The same with the initial data written straight into the buffer's
    // memory by fill, which writes every byte; null when it refuses.
    static std::shared_ptr<Buffer> MakeFilled(const BufferDesc& desc, const std::function<bool(void*)>& fill);

    const BufferDesc& GetDesc() const { return desc_; }

private:
    explicit Buffer(const BufferDesc& desc);

    BufferDesc desc_;
};
} // namespace d3d11
