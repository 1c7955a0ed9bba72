#include "platform/D3D11Buffer.h"

namespace d3d11
{
Buffer::Buffer(const BufferDesc& desc)
    : Resource({ResourceDimension::Buffer, 0, desc.usage, desc.bindFlags, desc.cpuAccessFlags, 1, desc.miscFlags}),
      desc_(desc)
{
}

std::shared_ptr<Buffer> Buffer::Make(const BufferDesc& desc, const SubresourceData* initialData)
{
    std::shared_ptr<Buffer> buffer(new Buffer(desc));
    // Initial data covers every byte: zeroing them first would write twice.
    const Contents contents = initialData != nullptr ? Contents::FilledByCaller : Contents::Zeroed;
    if (!buffer->AllocateBytes(desc.byteWidth, contents))
        return nullptr;
    if (initialData != nullptr)
    {
        // A buffer's pitches mean nothing: the data covers its bytes.
        const SubresourceData whole{initialData->memory, desc.byteWidth, desc.byteWidth};
        if (!buffer->Fill(&whole))
            return nullptr;
    }
    return buffer;
}

std::shared_ptr<Buffer> Buffer::MakeFilled(const BufferDesc& desc, const std::function<bool(void*)>& fill)
{
    std::shared_ptr<Buffer> buffer(new Buffer(desc));
    if (!buffer->AllocateBytes(desc.byteWidth, Contents::FilledByCaller) || !fill(buffer->GetMemory()))
        return nullptr;
    return buffer;
}
} // namespace d3d11
