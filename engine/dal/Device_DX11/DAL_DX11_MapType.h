#pragma once

#include <cstdint>

// The Direct3D map type of the device layer's lock flags: read and write
// together READ_WRITE, read alone READ, write with no overwrite
// WRITE_NO_OVERWRITE, write with discard WRITE_DISCARD, write alone WRITE,
// neither READ.
std::uint32_t DAL_DX11_MapType(std::uint32_t lockFlags);
// DO_NOT_WAIT for lock flag 0x80, else none.
std::uint32_t DAL_DX11_MapFlags(std::uint32_t lockFlags);
