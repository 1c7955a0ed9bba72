#pragma once

#include <cstdint>

// The device layer's pixel and vertex formats. Values 1-67 have a Direct3D 11
// counterpart; the ones from 100 on exist for other devices only.
//
// X(name, value) for each format; the enumerator is DAL_FORMAT_<name>.
#define TOLV_DAL_FORMAT_LIST(X) \
    X(UNKNOWN, 0) \
    X(R32G32B32A32_FLOAT, 1) \
    X(R32G32B32A32_UINT, 2) \
    X(R32G32B32A32_SINT, 3) \
    X(R32G32B32_FLOAT, 4) \
    X(R32G32B32_UINT, 5) \
    X(R32G32B32_SINT, 6) \
    X(R16G16B16A16_FLOAT, 7) \
    X(R16G16B16A16_UNORM, 8) \
    X(R16G16B16A16_UINT, 9) \
    X(R16G16B16A16_SNORM, 10) \
    X(R16G16B16A16_SINT, 11) \
    X(R32G32_FLOAT, 12) \
    X(R32G32_UINT, 13) \
    X(R32G32_SINT, 14) \
    X(D32_FLOAT_S8X24_UINT, 15) \
    X(R10G10B10A2_UNORM, 16) \
    X(R10G10B10A2_UINT, 17) \
    X(R11G11B10_FLOAT, 18) \
    X(R8G8B8A8_UNORM, 19) \
    X(R8G8B8A8_UINT, 20) \
    X(R8G8B8A8_SNORM, 21) \
    X(R8G8B8A8_SINT, 22) \
    X(R16G16_FLOAT, 23) \
    X(R16G16_UNORM, 24) \
    X(R16G16_UINT, 25) \
    X(R16G16_SNORM, 26) \
    X(R16G16_SINT, 27) \
    X(D32_FLOAT, 28) \
    X(R32_FLOAT, 29) \
    X(R32_UINT, 30) \
    X(R32_SINT, 31) \
    X(D24_UNORM_S8_UINT, 32) \
    X(D24_UNORM_X8_UINT, 33) \
    X(R8G8_UNORM, 34) \
    X(R8G8_UINT, 35) \
    X(R8G8_SNORM, 36) \
    X(R8G8_SINT, 37) \
    X(R16_FLOAT, 38) \
    X(D16_UNORM, 39) \
    X(R16_UNORM, 40) \
    X(R16_UINT, 41) \
    X(R16_SNORM, 42) \
    X(R16_SINT, 43) \
    X(R8_UNORM, 44) \
    X(R8_UINT, 45) \
    X(R8_SNORM, 46) \
    X(R8_SINT, 47) \
    X(A8_UNORM, 48) \
    X(R1_UNORM, 49) \
    X(R9G9B9E5_SHAREDEXP, 50) \
    X(R8G8_B8G8_UNORM, 51) \
    X(G8R8_G8B8_UNORM, 52) \
    X(BC1_UNORM, 53) \
    X(BC2_UNORM, 54) \
    X(BC3_UNORM, 55) \
    X(BC4_UNORM, 56) \
    X(BC4_SNORM, 57) \
    X(BC5_UNORM, 58) \
    X(BC5_SNORM, 59) \
    X(B5G6R5_UNORM, 60) \
    X(B5G5R5A1_UNORM, 61) \
    X(B8G8R8A8_UNORM, 62) \
    X(B8G8R8X8_UNORM, 63) \
    X(R10G10B10_XR_BIAS_A2_UNORM, 64) \
    X(BC6H_UF16, 65) \
    X(BC6H_SF16, 66) \
    X(BC7_UNORM, 67) \
    X(CT1_UNORM, 100) \
    X(L8_UNORM, 101) \
    X(B5G5R6_UNORM, 102) \
    X(R6G5B5_SNORM, 103) \
    X(B5G5R5X1_UNORM, 104) \
    X(B4G4R4A4_UNORM, 105) \
    X(B4G4R4X4_UNORM, 106) \
    X(B4G4R4A4_SNORM, 107) \
    X(A8L8_UNORM, 108) \
    X(G8R8_UNORM, 109) \
    X(G8R8_SNORM, 110) \
    X(L16_UNORM, 111) \
    X(R8G8B8X8_UNORM, 112) \
    X(R8G8B8X8_SNORM, 113) \
    X(B10G10R10A2_UNORM, 114) \
    X(B10G10R10X2_UNORM, 115) \
    X(R10G10B10A2_SNORM, 116) \
    X(B8G8_R8G8_UNORM, 117) \
    X(G8B8_G8R8_UNORM, 118) \
    X(A16L16_UNORM, 119) \
    X(G16R16_UNORM, 120) \
    X(G16R16_SNORM, 121) \
    X(B11G11R10_UNORM, 122) \
    X(B10G11R11_UNORM, 123) \
    X(B11G11R10_SNORM, 124) \
    X(B10G11R11_SNORM, 125) \
    X(L32_UNORM, 126) \
    X(A32L32_UNORM, 127) \
    X(R32G32_UNORM, 128) \
    X(R32G32_SNORM, 129) \
    X(R32G32B32A32_UNORM, 130) \
    X(R32G32B32A32_SNORM, 131) \
    X(R10G10B10A2_EDRAM_FLOAT, 132) \
    X(R16G16_EDRAM_FLOAT, 133) \
    X(R16G16B16A16_EDRAM_UNORM, 134) \
    X(R32_SNORM, 135) \
    X(R32_UNORM, 136) \
    X(R10G10B10X2_UINT, 137) \
    X(R10G10B10X2_SINT, 138) \
    X(R10G10B10X2_UNORM, 139) \
    X(R10G10B10X2_SNORM, 140) \
    X(R10G10B10A2_SINT, 141) \
    X(R11G11B10_UINT, 142) \
    X(R11G11B10_SINT, 143) \
    X(R11G11B10_UNORM, 144) \
    X(R11G11B10_SNORM, 145) \
    X(R10G11B11_UINT, 146) \
    X(R10G11B11_SINT, 147) \
    X(R10G11B11_UNORM, 148) \
    X(R10G11B11_SNORM, 149) \
    X(R8G8B8_UNORM, 200) \
    X(R4G4B4A4_UNORM, 201) \
    X(B8G8R8_UNORM, 202) \
    X(COMPRESSED_DXTC1_RGB, 250) \
    X(COMPRESSED_ATC_RGB, 251) \
    X(COMPRESSED_ATC_RGBA_E, 252) \
    X(COMPRESSED_ATC_RGBA_I, 253) \
    X(COMPRESSED_3DC, 254) \
    X(COMPRESSED_ETC1_RGB, 255) \
    X(COMPRESSED_PVRTC_RGB, 256) \
    X(COMPRESSED_PVRTC_RGBA, 257) \
    X(D32_FIXED, 300)

enum DAL_FORMAT : std::uint32_t
{
#define TOLV_DAL_FORMAT_ENUMERATOR(name, value) DAL_FORMAT_##name = value,
    TOLV_DAL_FORMAT_LIST(TOLV_DAL_FORMAT_ENUMERATOR)
#undef TOLV_DAL_FORMAT_ENUMERATOR
};

// A format travels as one 64-bit word: the low half holds the DAL_FORMAT value
// in bits 0-15 and flags above it; the high half repeats the bare value when
// the word came from a conversion, else it is 0.
using DAL_FormatWord = std::uint64_t;

constexpr DAL_FormatWord kDAL_FormatValueMask = 0xFFFF;
constexpr DAL_FormatWord kDAL_FormatSrgb = 1u << 16;
constexpr DAL_FormatWord kDAL_FormatFlag17 = 1u << 17;
constexpr DAL_FormatWord kDAL_FormatTypeless = 1u << 19;
constexpr DAL_FormatWord kDAL_FormatUnorderedAccess = 1u << 22;

constexpr std::uint32_t DAL_FormatValue(DAL_FormatWord word)
{
    return static_cast<std::uint32_t>(word & kDAL_FormatValueMask);
}

// The word a conversion yields: value and flags low, the bare value high.
constexpr DAL_FormatWord DAL_MakeConvertedFormat(std::uint32_t value, DAL_FormatWord flags)
{
    return (static_cast<DAL_FormatWord>(value) << 32) | value | flags;
}

// "DAL_FORMAT_<name>"; "DAL_FORMAT_UNKNOWN" for 0 and for numbers that name
// no format.
const char* DAL_FormatName(std::uint32_t value);

// Multisample word: sample count in the high 16 bits, quality in the low 16;
// 0 for a single sample.
constexpr std::uint32_t DAL_MakeMultisample(std::uint32_t samples, std::uint32_t quality)
{
    return (samples << 16) | (quality & 0xFFFF);
}
constexpr std::uint32_t DAL_MultisampleCount(std::uint32_t word)
{
    return word >> 16;
}
