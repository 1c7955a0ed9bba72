#pragma once

#include "dal/DAL_CopiedBuffer.h"
#include "dal/Device_DX11/DAL_DX11_BufferCopies.h"

#include <cstdint>

// A Direct3D 11 buffer kind's copies: a lock maps the current copy whole.
template <typename Interface>
class DAL_DX11_CopiedBuffer : public DAL_CopiedBuffer<Interface, DAL_DX11_BufferCopies>
{
public:
    void* Lock(std::uint32_t flags, std::uint32_t) override { return this->copies_.Lock(flags); }

    // Whether Direct3D made the first copy; the device hands out no buffer
    // without it.
    bool HasBuffer() const { return this->copies_.GetCopy(0) != nullptr; }

protected:
    using DAL_CopiedBuffer<Interface, DAL_DX11_BufferCopies>::DAL_CopiedBuffer;
};
