/*
 * Turns lock flags into Direct3D's map type and map flags by testing bits in order of precedence.
 */
#include "dal/Device_DX11/DAL_DX11_MapType.h"

#include "dal/DAL_Types.h"
#include "platform/D3D11Descriptions.h"

std::uint32_t DAL_DX11_MapType(std::uint32_t lockFlags)
{
    const bool write = (lockFlags & kDAL_LockWrite) != 0;
    const bool read = (lockFlags & kDAL_LockRead) != 0;
    // Returns before the no-overwrite and discard bits are looked at, so neither affects a
    // read-write lock.
    if (read && write)
        return d3d11::kMapReadWrite;
    if (!write)
        return d3d11::kMapRead;
    // Tested before discard, so it wins when both are set.
    if ((lockFlags & kDAL_LockNoOverwrite) != 0)
        return d3d11::kMapWriteNoOverwrite;
    if ((lockFlags & kDAL_LockDiscard) != 0)
        return d3d11::kMapWriteDiscard;
    return d3d11::kMapWrite;
}

std::uint32_t DAL_DX11_MapFlags(std::uint32_t lockFlags)
{
    return (lockFlags & kDAL_LockDoNotWait) != 0 ? d3d11::kMapFlagDoNotWait : 0;
}
