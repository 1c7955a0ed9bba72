/*
 * Backs one engine buffer with a ring of equal Direct3D buffers. Construction settles the usage,
 * makes the copies and adds their sizes to the device's memory count; destruction takes those
 * sizes off again. Update and Lock pick the copy to write, moving the current index on when the
 * old contents are not needed. One lock can be held at a time, and a second Lock gets null until
 * Unlock.
 */
#include "dal/Device_DX11/DAL_DX11_BufferCopies.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_MapType.h"
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"

#include <algorithm>

// Immutability is judged on the request before it is clamped: 0 copies with data can give one
// immutable buffer, 0 without data gives one ordinary buffer, and 40 gives 32.
DAL_DX11_BufferCopies::DAL_DX11_BufferCopies(DAL_DX11_Device& device, std::uint32_t size, bool dynamic, bool staging,
                                             std::uint32_t requestedCopies, bool mayBeImmutable,
                                             const Binding& binding, const void* initialData)
    : device_(device), size_(size), dynamic_(dynamic), staging_(staging),
      immutable_(mayBeImmutable && requestedCopies == 0 && initialData != nullptr),
      copyCount_(std::clamp(requestedCopies, 1u, kMaxCopies))
{
    d3d11::BufferDesc desc{};
    desc.byteWidth = size;
    desc.usage = d3d11::kUsageDefault;
    desc.bindFlags = binding.bindFlags;
    desc.miscFlags = binding.miscFlags;
    desc.structureByteStride = binding.stride;
    // The order of these blocks matters: immutable overrides dynamic, and staging replaces the
    // whole description.
    if (dynamic_)
    {
        desc.usage = d3d11::kUsageDynamic;
        desc.cpuAccessFlags = d3d11::kCpuAccessWrite;
    }
    if (immutable_)
    {
        desc.usage = d3d11::kUsageImmutable;
        desc.cpuAccessFlags = 0;
        // Immutable buffers cannot be mapped, so Lock must not see this one as dynamic.
        dynamic_ = false;
    }
    if (staging_)
    {
        // Direct3D does not let staging buffers be bound to the pipeline, so the binding's flags
        // and stride are dropped.
        desc = d3d11::BufferDesc{size, d3d11::kUsageStaging, 0, d3d11::kCpuAccessRead | d3d11::kCpuAccessWrite, 0, 0};
    }
    const d3d11::SubresourceData data{initialData, size, size};
    for (std::uint32_t copy = 0; copy < copyCount_; ++copy)
    {
        copies_[copy] = device_.GetD3DDevice().CreateBuffer(desc, initialData != nullptr ? &data : nullptr);
        // The count is not lowered, so rotation can reach a null copy; Update and Lock test for
        // that.
        if (copies_[copy] == nullptr)
            break;
        device_.AddTextureMemory(static_cast<std::int64_t>(DAL_DX11_MemorySize(desc)));
    }
}

DAL_DX11_BufferCopies::DAL_DX11_BufferCopies(DAL_DX11_Device& device, std::uint32_t size, const Binding& binding,
                                             const std::function<bool(void*)>& fill)
    : device_(device), size_(size), dynamic_(false), staging_(false), immutable_(true), copyCount_(1)
{
    const d3d11::BufferDesc desc{size, d3d11::kUsageImmutable, binding.bindFlags, 0, binding.miscFlags,
                                 binding.stride};
    copies_[0] = device_.GetD3DDevice().CreateFilledBuffer(desc, fill);
    // Counted only if it was made, matching the destructor, which skips null copies.
    if (copies_[0] != nullptr)
        device_.AddTextureMemory(static_cast<std::int64_t>(DAL_DX11_MemorySize(desc)));
}

DAL_DX11_BufferCopies::~DAL_DX11_BufferCopies()
{
    // A copy that is still mapped is unmapped before its buffer is let go.
    Unlock();
    for (std::shared_ptr<d3d11::Buffer>& copy : copies_)
    {
        if (copy != nullptr)
            device_.AddTextureMemory(-static_cast<std::int64_t>(DAL_DX11_MemorySize(copy->GetDesc())));
        copy.reset();
    }
}

bool DAL_DX11_BufferCopies::Update(const void* data, std::uint32_t offset, std::uint32_t size)
{
    if (immutable_ || data == nullptr)
        return false;
    // A whole rewrite needs nothing of the old contents and can go to a copy the GPU is not
    // reading. A partial one must stay, because the next copy may lack the remaining bytes.
    if (offset == 0 && size == size_ && copyCount_ >= 2)
        AdvanceCopy();
    // In 64 bits: offset + size wraps in 32 and would pass.
    if (size == 0 || std::uint64_t{offset} + size > size_ || GetCurrent() == nullptr)
        return false;
    // For a buffer the box counts bytes along one axis: offset 16 and size 32 give left 16 and
    // right 48.
    const d3d11::Box region{offset, 0, 0, offset + size, 1, 1};
    return device_.GetImmediateContext().UpdateSubresource(*GetCurrent(), 0, &region, data, 0, 0);
}

void* DAL_DX11_BufferCopies::Lock(std::uint32_t flags)
{
    if ((!dynamic_ && !staging_) || locked_)
        return nullptr;
    const std::uint32_t type = DAL_DX11_MapType(flags);
    // Only a discard may change copies; other map types rely on what the current one holds.
    if (type == d3d11::kMapWriteDiscard && copyCount_ >= 2)
        AdvanceCopy();
    const std::shared_ptr<d3d11::Buffer>& copy = GetCurrent();
    d3d11::MappedSubresource mapped{};
    if (copy == nullptr || !device_.GetImmediateContext().Map(*copy, 0, type, DAL_DX11_MapFlags(flags), &mapped))
        return nullptr;
    // Set only after Map succeeds, so a failed Lock leaves nothing for Unlock to undo.
    locked_ = true;
    return mapped.data;
}

void DAL_DX11_BufferCopies::Unlock()
{
    // Lets the destructor call this whether or not a lock is held.
    if (!locked_)
        return;
    device_.GetImmediateContext().Unmap(*GetCurrent(), 0);
    locked_ = false;
}
