#pragma once

#include "dal/DAL_Format.h"

#include <cstdint>

// Device formats to and from the Direct3D 11 (DXGI) numbering. A format
// without a counterpart maps to 0 either way.

// The plain, typeless (bit 19) or sRGB (bit 16) DXGI format of a format word;
// 0 with both flags, for combinations without a DXGI format and for values
// above 67.
std::uint32_t DAL_ToDXGIFormat(DAL_FormatWord format);
// The device format of a DXGI value: a typeless value gives one member of its
// family with the typeless flag, an sRGB value its base with the sRGB flag.
DAL_FormatWord DAL_FromDXGIFormat(std::uint32_t dxgi);
// The DXGI value that represents the family of formats sharing one layout.
std::uint32_t DAL_DXGIFormatFamily(std::uint32_t dxgi);
// Whether a view of one DXGI format may read a resource of the other.
bool DAL_IsCompatibleDXGIFormat(std::uint32_t a, std::uint32_t b);
// Bytes of one element; 0 for block-compressed and unknown formats.
std::uint32_t DAL_DXGIBytesPerElement(std::uint32_t dxgi);
// "DXGI_FORMAT_<name>"; "DXGI_FORMAT_UNKNOWN" above 99.
const char* DAL_DXGIFormatName(std::uint32_t dxgi);
