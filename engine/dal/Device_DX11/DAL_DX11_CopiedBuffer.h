#pragma once

#include "dal/Device_DX11/DAL_DX11_BufferCopies.h"

#include <cstdint>
#include <utility>

// The buffer operations every Direct3D 11 buffer kind answers from its
// rotating copies; the kinds add their device list and their own fields.
template <typename Interface>
class DAL_DX11_CopiedBuffer : public Interface
{
public:
    std::uint32_t GetSize() const override { return copies_.GetSize(); }
    bool IsDynamic() const override { return copies_.IsDynamic(); }
    bool IsStaging() const override { return copies_.IsStaging(); }
    std::uint32_t GetCopyCount() const override { return copies_.GetCopyCount(); }
    bool Update(const void* data, std::uint32_t offset, std::uint32_t size) override
    {
        return copies_.Update(data, offset, size);
    }
    void* Lock(std::uint32_t flags, std::uint32_t) override { return copies_.Lock(flags); }
    void Unlock() override { copies_.Unlock(); }

    const DAL_DX11_BufferCopies& GetCopies() const { return copies_; }
    // Whether Direct3D made the first copy; the device hands out no buffer
    // without it.
    bool HasBuffer() const { return copies_.GetCopy(0) != nullptr; }

protected:
    template <typename... Arguments>
    explicit DAL_DX11_CopiedBuffer(Arguments&&... arguments) : copies_(std::forward<Arguments>(arguments)...)
    {
    }

    DAL_DX11_BufferCopies copies_;
};
