/*
 * Answers every format question by lookup in constant tables keyed by the numeric DXGI value.
 * Inclusive ranges give texel bytes, block bytes and typeless families, while an array with one
 * entry per format gives the support bits. RangeValue serves the range tables and yields 0 where
 * nothing matches, which callers pass on as "no size" or "no family". The view and multisample
 * checks build on these lookups by joining families with support bits. Nothing here is written at
 * run time, so calls may come in any order.
 */
#include "platform/D3D11FormatTable.h"

#include "platform/D3D11Descriptions.h"
#include "platform/DxgiFormat.h"

#include <iterator>

namespace d3d11
{
namespace
{
// One inclusive run of format values sharing a value. A single format is written with first equal
// to last, as {87, 87, 90}.
struct FormatRange
{
    std::uint32_t first;
    std::uint32_t last;
    // Bytes per texel, bytes per block or the family's typeless format, depending on the table. It
    // must not be 0, since RangeValue returns 0 for no match.
    std::uint32_t value;
};

// Values outside every range have no element size.
constexpr FormatRange kElementSizes[] = {
    {1, 4, 16}, {5, 8, 12}, {9, 22, 8},  {23, 47, 4}, {67, 69, 4}, {87, 93, 4},
    {48, 59, 2}, {85, 86, 2}, {60, 65, 1},
};

// Block-compressed formats: 4x4 texels in 8 or 16 bytes.
constexpr FormatRange kBlockSizes[] = {
    {70, 72, 8}, {73, 78, 16}, {79, 81, 8}, {82, 84, 16}, {94, 99, 16},
};

// Also the mark by which IsTypelessFormat knows a typeless format, so a typed format must never
// end up with exactly these bits.
constexpr std::uint32_t kTypeless = kSupportTexture1D | kSupportTexture2D | kSupportTexture3D |
                                    kSupportTextureCube | kSupportMip;
constexpr std::uint32_t kReadable = kTypeless | kSupportShaderLoad | kSupportCpuLockable;
// Float, unorm and snorm colour formats.
constexpr std::uint32_t kColour = kReadable | kSupportBuffer | kSupportVertexBuffer | kSupportShaderSample |
                                  kSupportMipAutogen | kSupportRenderTarget | kSupportBlendable |
                                  kSupportMultisampleResolve | kSupportMultisampleRenderTarget |
                                  kSupportMultisampleLoad;
// Integer colour formats: no filtering, blending or resolving.
constexpr std::uint32_t kInteger = kReadable | kSupportBuffer | kSupportVertexBuffer | kSupportRenderTarget |
                                   kSupportMultisampleRenderTarget | kSupportMultisampleLoad;
constexpr std::uint32_t kDisplayColour = kColour | kSupportDisplay;
// sRGB formats are no vertex or buffer formats.
constexpr std::uint32_t kSrgbColour = kColour & ~(kSupportBuffer | kSupportVertexBuffer);
// Has no shader load or sample bits: shaders reach depth data through the view formats below, on a
// resource of the family's typeless format.
constexpr std::uint32_t kDepth = kSupportTexture1D | kSupportTexture2D | kSupportTextureCube | kSupportMip |
                                 kSupportDepthStencil | kSupportMultisampleRenderTarget;
// The readable views of depth resources.
constexpr std::uint32_t kDepthView = kSupportTexture1D | kSupportTexture2D | kSupportTextureCube | kSupportMip |
                                     kSupportShaderLoad | kSupportShaderSample | kSupportShaderSampleComparison |
                                     kSupportMultisampleLoad;
// Stencil values can be loaded but not sampled, unlike the depth views above.
constexpr std::uint32_t kStencilView = kSupportTexture1D | kSupportTexture2D | kSupportTextureCube | kSupportMip |
                                       kSupportShaderLoad | kSupportMultisampleLoad;
constexpr std::uint32_t kCompressed = kSupportTexture2D | kSupportTexture3D | kSupportTextureCube | kSupportMip |
                                      kSupportShaderLoad | kSupportShaderSample | kSupportCpuLockable;
// The second mask IsTypelessFormat compares against. It lacks the 1D bit that kTypeless has, as
// block-compressed formats do here.
constexpr std::uint32_t kCompressedTypeless = kSupportTexture2D | kSupportTexture3D | kSupportTextureCube |
                                              kSupportMip;
constexpr std::uint32_t kSampledOnly = kSupportTexture2D | kSupportTextureCube | kSupportMip | kSupportShaderLoad |
                                       kSupportShaderSample;

// Indexed by DXGI value; 85 and 86 (16-bit BGR) are not 11_0 formats.
constexpr std::uint32_t kSupport[kDXGI_FormatCount] = {
    0,                                                      // 0 unknown
    kTypeless, kColour, kInteger, kInteger,                 // 1-4 R32G32B32A32
    kTypeless,                                              // 5 R32G32B32 typeless
    kReadable | kSupportBuffer | kSupportVertexBuffer | kSupportShaderSample,
    kReadable | kSupportBuffer | kSupportVertexBuffer,
    kReadable | kSupportBuffer | kSupportVertexBuffer,      // 6-8 R32G32B32
    kTypeless, kDisplayColour, kColour, kInteger, kColour, kInteger, // 9-14 R16G16B16A16
    kTypeless, kColour, kInteger, kInteger,                 // 15-18 R32G32
    kTypeless, kDepth, kDepthView, kStencilView,            // 19-22 R32G8X24
    kTypeless, kDisplayColour, kInteger, kColour,           // 23-26 R10G10B10A2, R11G11B10
    kTypeless, kDisplayColour, kSrgbColour | kSupportDisplay, kInteger, kColour, kInteger, // 27-32 R8G8B8A8
    kTypeless, kColour, kColour, kInteger, kColour, kInteger, // 33-38 R16G16
    kTypeless, kDepth, kColour | kSupportShaderSampleComparison, // 39-41 R32
    kInteger | kSupportIndexBuffer, kInteger,               // 42-43 R32 integers
    kTypeless, kDepth, kDepthView, kStencilView,            // 44-47 R24G8
    kTypeless, kColour, kInteger, kColour, kInteger,        // 48-52 R8G8
    kTypeless, kColour, kDepth, kColour | kSupportShaderSampleComparison, // 53-56 R16
    kInteger | kSupportIndexBuffer, kColour, kInteger,      // 57-59 R16 integers
    kTypeless, kColour, kInteger, kColour, kInteger,        // 60-64 R8
    kSrgbColour,                                            // 65 A8
    kSupportTexture1D | kSupportTexture2D | kSupportMip | kSupportShaderLoad | kSupportShaderSample, // 66 R1
    kTypeless | kSupportShaderLoad | kSupportShaderSample | kSupportCpuLockable, // 67 R9G9B9E5
    kSampledOnly, kSampledOnly,                             // 68-69 packed 4:2:2
    kCompressedTypeless, kCompressed, kCompressed,          // 70-72 BC1
    kCompressedTypeless, kCompressed, kCompressed,          // 73-75 BC2
    kCompressedTypeless, kCompressed, kCompressed,          // 76-78 BC3
    kCompressedTypeless, kCompressed, kCompressed,          // 79-81 BC4
    kCompressedTypeless, kCompressed, kCompressed,          // 82-84 BC5
    0, 0,                                                   // 85-86
    kDisplayColour, kColour,                                // 87-88 B8G8R8A8, B8G8R8X8
    kSampledOnly | kSupportDisplay,                         // 89 XR bias
    kTypeless, kSrgbColour | kSupportDisplay,               // 90-91 B8G8R8A8
    kTypeless, kSrgbColour,                                 // 92-93 B8G8R8X8
    kCompressedTypeless, kCompressed, kCompressed,          // 94-96 BC6H
    kCompressedTypeless, kCompressed, kCompressed,          // 97-99 BC7
};
static_assert(std::size(kSupport) == kDXGI_FormatCount);

// Each typeless format's family: the typed formats that share its layout.
constexpr FormatRange kFamilies[] = {
    {1, 4, 1},    {5, 8, 5},    {9, 14, 9},   {15, 18, 15}, {19, 22, 19}, {23, 25, 23}, {27, 32, 27},
    {33, 38, 33}, {39, 43, 39}, {44, 47, 44}, {48, 52, 48}, {53, 59, 53}, {60, 64, 60}, {70, 72, 70},
    {73, 75, 73}, {76, 78, 76}, {79, 81, 79}, {82, 84, 82}, {87, 87, 90}, {90, 91, 90}, {88, 88, 92},
    {92, 93, 92}, {94, 96, 94}, {97, 99, 97},
};

// Linear search in which the first match wins. The ranges within each table do not overlap, so
// their order does not affect the result.
std::uint32_t RangeValue(const FormatRange* begin, const FormatRange* end, std::uint32_t format)
{
    for (const FormatRange* range = begin; range != end; ++range)
    {
        if (format >= range->first && format <= range->last)
            return range->value;
    }
    return 0;
}

bool IsMultisampleCount(std::uint32_t sampleCount)
{
    return sampleCount == 2 || sampleCount == 4 || sampleCount == 8;
}
} // namespace

FormatLayout GetFormatLayout(std::uint32_t format)
{
    // A nonzero result means block-compressed. For format 71 the range {70, 72, 8} gives 4x4
    // blocks of 8 bytes.
    if (const std::uint32_t blockBytes = RangeValue(std::begin(kBlockSizes), std::end(kBlockSizes), format))
        return {4, blockBytes};
    // A format in neither table gets {1, 0}, so the block width stays usable as a divisor.
    return {1, GetBytesPerElement(format)};
}

std::uint32_t GetBytesPerElement(std::uint32_t format)
{
    return RangeValue(std::begin(kElementSizes), std::end(kElementSizes), format);
}

std::uint32_t GetFormatSupport(std::uint32_t format)
{
    // The bound check keeps values past the table from indexing beyond its end.
    return format < kDXGI_FormatCount ? kSupport[format] : 0;
}

bool IsTypelessFormat(std::uint32_t format)
{
    // Compares the whole mask, not single bits, so adding a flag to one typeless entry in kSupport
    // would make that format count as typed. Format 67 shows this: it holds kTypeless plus more
    // bits and is typed.
    return format < kDXGI_FormatCount && (kSupport[format] == kTypeless || kSupport[format] == kCompressedTypeless);
}

bool IsViewFormatOf(std::uint32_t resourceFormat, std::uint32_t viewFormat)
{
    // Must come before the equality test, or a typeless format would be accepted as a view of a
    // resource of that same format.
    if (GetFormatSupport(viewFormat) == 0 || IsTypelessFormat(viewFormat))
        return false;
    if (viewFormat == resourceFormat)
        return true;
    // Typed resources accept no other format: 29 is refused on a resource of 28, though both
    // belong to family 27. With resource 44 and view 46, the range {44, 47, 44} gives 44 and the
    // view is accepted.
    return IsTypelessFormat(resourceFormat) &&
           RangeValue(std::begin(kFamilies), std::end(kFamilies), viewFormat) == resourceFormat;
}

std::uint32_t GetMultisampleQualityLevels(std::uint32_t format, std::uint32_t sampleCount)
{
    // A local copy, because a typeless format gains its members' multisample bit below.
    std::uint32_t support = GetFormatSupport(format);
    // One sample needs no multisample bit, only a format the table supports at all.
    if (sampleCount == 1)
        return support != 0 ? 1 : 0;
    // A typeless texture is multisampled as its family's members can be,
    // so a depth buffer can be made readable by shaders.
    if (IsTypelessFormat(format))
        for (std::uint32_t member = 1; member < kDXGI_FormatCount; ++member)
            if (member != format && IsViewFormatOf(format, member))
                support |= GetFormatSupport(member) & kSupportMultisampleRenderTarget;
    // Typeless 44 passes for 4 samples because its member 45 is a kDepth format. Typeless 70
    // fails, as no compressed member has the bit. Counts such as 0, 3 or 16 give 0.
    if (IsMultisampleCount(sampleCount) && (support & kSupportMultisampleRenderTarget) != 0)
        return 1;
    return 0;
}

// Covers a single slice, so callers multiply by depth themselves. A 5x5 region of format 71 takes
// 2x2 blocks of 8 bytes, 32 in all; a zero width or height gives 0.
std::uint64_t GetRegionBytes(std::uint32_t format, std::uint32_t width, std::uint32_t height)
{
    const FormatLayout layout = GetFormatLayout(format);
    // Widened to 64 bits before the rounding term is added, so a width near the 32-bit limit does
    // not wrap to a tiny block count.
    const std::uint64_t blocksWide = (std::uint64_t{width} + layout.blockWidth - 1) / layout.blockWidth;
    const std::uint64_t blocksHigh = (std::uint64_t{height} + layout.blockWidth - 1) / layout.blockWidth;
    return blocksWide * blocksHigh * layout.blockBytes;
}
} // namespace d3d11
