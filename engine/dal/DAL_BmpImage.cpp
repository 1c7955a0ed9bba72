/*
 * Decodes uncompressed BMP data, 8 bits with a palette or 24 bits, into four bytes a pixel: R, G,
 * B and opaque alpha, top row first. DecodeBMP checks the header fields, finds the palette and the
 * rows through DAL_ByteView, and has ConvertRow write one row at a time.
 */
#include "dal/DAL_BmpImage.h"

#include "dal/DAL_ByteView.h"

#include <cstdint>
#include <limits>

namespace
{
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kColoursUsedOffset = 46;
constexpr std::uint32_t kMaxPaletteEntries = 256;

struct Palette
{
    const std::uint8_t* entries = nullptr;
    std::uint32_t count = 0;
};

// Entries of four bytes B, G, R, reserved right after the info header; as
// many as the header says are used (256 when it says 0), all inside the file.
bool FindPalette(const DAL_ByteView& view, Palette& palette)
{
    const std::uint32_t infoSize = view.U32(kFileHeaderSize);
    // The field ends at byte 50, so the info header, which follows 14 bytes of file header, must
    // be at least 36 long to hold it. A shorter one counts as 0 and gets 256 entries.
    std::uint32_t count = infoSize >= kColoursUsedOffset + 4 - kFileHeaderSize ? view.U32(kColoursUsedOffset) : 0;
    if (count == 0 || count > kMaxPaletteEntries)
        count = kMaxPaletteEntries;
    const std::size_t start = kFileHeaderSize + std::size_t{infoSize};
    palette.entries = view.At(start, std::size_t{count} * 4);
    palette.count = count;
    return palette.entries != nullptr;
}

bool ConvertRow(const std::uint8_t* source, std::uint8_t* target, std::uint32_t width, std::uint32_t bitsPerPixel,
                const Palette& palette)
{
    for (std::uint32_t x = 0; x < width; ++x, target += 4)
    {
        const std::uint8_t* colour = source + std::size_t{x} * 3;
        if (bitsPerPixel == 8)
        {
            // An index past the palette fails the image instead of reading beyond the entries.
            if (source[x] >= palette.count)
                return false;
            colour = palette.entries + std::size_t{source[x]} * 4;
        }
        // Both sources store B, G, R, so the outer two swap places; the fourth byte of a palette
        // entry is ignored.
        target[0] = colour[2];
        target[1] = colour[1];
        target[2] = colour[0];
        target[3] = 0xFF;
    }
    return true;
}
} // namespace

bool DecodeBMP(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels)
{
    texels.Free();
    const DAL_ByteView view(data, size);
    if (!view.Has(std::size_t{0}, std::size_t{34}) || view.U8(0) != 'B' || view.U8(1) != 'M')
        return false;
    const std::uint32_t bitsPerPixel = view.U16(28);
    if ((bitsPerPixel != 8 && bitsPerPixel != 24) || view.U32(30) != 0)
        return false;
    const auto width = static_cast<std::int32_t>(view.U32(18));
    const auto heightField = static_cast<std::int32_t>(view.U32(22));
    // The smallest 32-bit value has no positive counterpart, so negating it below would overflow.
    if (width <= 0 || heightField == 0 || heightField == std::numeric_limits<std::int32_t>::min())
        return false;
    const bool topDown = heightField < 0;
    const auto height = static_cast<std::uint32_t>(topDown ? -heightField : heightField);
    Palette palette;
    if (bitsPerPixel == 8 && !FindPalette(view, palette))
        return false;
    if (!DAL_Pixels::WithinBudget("BMP", static_cast<std::uint32_t>(width), height))
        return false;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15, and 15 + 3 with
    // the low two bits cleared is 16.
    const std::size_t stride = (std::size_t{static_cast<std::uint32_t>(width)} * (bitsPerPixel / 8) + 3) &
                               ~std::size_t{3};
    const std::uint8_t* rows = view.At(view.U32(10), stride * height);
    if (rows == nullptr || !texels.Allocate(static_cast<std::uint32_t>(width), height, 4))
        return false;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        // A positive height means the bottom row is stored first: with height 3, y = 0 reads
        // stored row 2.
        const std::uint8_t* source = rows + stride * (topDown ? y : height - 1 - y);
        if (!ConvertRow(source, texels.Row(y), texels.Width(), bitsPerPixel, palette))
        {
            texels.Free();
            return false;
        }
    }
    return true;
}
