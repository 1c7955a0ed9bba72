#pragma once

#include "platform/D3D11Buffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class DAL_DX11_Device;

// The Direct3D buffers behind a vertex, index or structured buffer: one to
// 32 copies of the same size that rotate on whole rewrites and discarding
// locks, so that a producer fills one copy while the GPU reads another.
// Updates, locks and unlocks go through the device's immediate context.
class DAL_DX11_BufferCopies
{
public:
    static constexpr std::uint32_t kMaxCopies = 32;

    // What the buffer kind binds: bind flags, misc flags and structure
    // stride of a default buffer.
    struct Binding
    {
        std::uint32_t bindFlags = 0;
        std::uint32_t miscFlags = 0;
        std::uint32_t stride = 0;
    };

    static constexpr std::uint32_t kShaderAccess = d3d11::kBindShaderResource | d3d11::kBindUnorderedAccess;

    // A vertex or index buffer that shaders may also read and write: as a
    // structured buffer (of stride 0, which Direct3D refuses) or a raw one.
    static Binding ShaderAccessible(std::uint32_t bindFlags, bool shaderAccess, bool raw)
    {
        if (!shaderAccess)
            return {bindFlags, 0, 0};
        return {bindFlags | kShaderAccess, raw ? d3d11::kMiscBufferAllowRawViews : d3d11::kMiscBufferStructured, 0};
    }

    // The request's copies become 1 below 2 and 32 above 31. A kind that
    // may be immutable is so with 0 copies and initial data. Creation stops
    // at the first copy Direct3D refuses; every copy starts with the data.
    DAL_DX11_BufferCopies(DAL_DX11_Device& device, std::uint32_t size, bool dynamic, bool staging,
                          std::uint32_t requestedCopies, bool mayBeImmutable, const Binding& binding,
                          const void* initialData);
    // One immutable copy whose data fill writes in place; none when it
    // refuses.
    DAL_DX11_BufferCopies(DAL_DX11_Device& device, std::uint32_t size, const Binding& binding,
                          const std::function<bool(void*)>& fill);
    ~DAL_DX11_BufferCopies();
    DAL_DX11_BufferCopies(const DAL_DX11_BufferCopies&) = delete;
    DAL_DX11_BufferCopies& operator=(const DAL_DX11_BufferCopies&) = delete;

    std::uint32_t GetSize() const { return size_; }
    bool IsDynamic() const { return dynamic_; }
    bool IsStaging() const { return staging_; }
    bool IsImmutable() const { return immutable_; }
    bool IsLocked() const { return locked_; }
    std::uint32_t GetCopyCount() const { return copyCount_; }
    std::uint32_t GetCurrentCopy() const { return current_; }
    // Null past the copies Direct3D made.
    const std::shared_ptr<d3d11::Buffer>& GetCopy(std::uint32_t copy) const { return copies_[copy % kMaxCopies]; }
    const std::shared_ptr<d3d11::Buffer>& GetCurrent() const { return copies_[current_]; }

    // Writes size bytes at offset of the current copy, moving to the next
    // copy first when they are the whole buffer. False (nothing written)
    // for an immutable buffer, a range outside the buffer, or a copy
    // Direct3D does not update (dynamic ones are locked instead).
    bool Update(const void* data, std::uint32_t offset, std::uint32_t size);
    // Maps the current copy of a dynamic or staging buffer that is not
    // locked; a discarding write moves to the next copy first.
    void* Lock(std::uint32_t flags);
    void Unlock();

private:
    void AdvanceCopy() { current_ = (current_ + 1) % copyCount_; }

    DAL_DX11_Device& device_;
    std::uint32_t size_;
    bool dynamic_;
    bool staging_;
    bool immutable_;
    bool locked_ = false;
    std::uint32_t copyCount_;
    std::uint32_t current_ = 0;
    std::array<std::shared_ptr<d3d11::Buffer>, kMaxCopies> copies_;
};
