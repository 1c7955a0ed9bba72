#pragma once

#include "platform/D3D11Resource.h"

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

    const BufferDesc& GetDesc() const { return desc_; }

private:
    explicit Buffer(const BufferDesc& desc);

    BufferDesc desc_;
};
} // namespace d3d11
