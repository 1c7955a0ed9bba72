/*
 * Draws the emblem at the sides listed in kSides, encodes each drawing as a bitmap or a PNG, and
 * packs the results into one icon file. The images are built before the file's own bytes, because
 * a directory entry needs its image's size and offset. Header, directory and image data follow one
 * another, and the entries and images both keep the order of kSides.
 */
#include "IconFileWriter.h"

#include "LittleEndianBytes.h"
#include "SetEmblem.h"

#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"

#include <algorithm>

namespace
{
    constexpr std::uint32_t kHeaderSize = 6;
    constexpr std::uint32_t kEntrySize = 16;
    constexpr std::uint32_t kBitmapHeaderSize = 40;
    constexpr std::uint16_t kIconType = 1;
    constexpr std::uint16_t kIconBitsPerPixel = 32;
}

std::vector<std::uint8_t> IconFileWriter::BitmapImage(std::int32_t side)
{
    const auto width = static_cast<std::uint32_t>(side);
    // One bit per pixel, with rows padded to four bytes: sides 16 and 32 both give 4.
    const std::uint32_t maskStride = (width + 31) / 32 * 4;
    LittleEndianBytes bytes;
    bytes.U32(kBitmapHeaderSize);
    bytes.U32(width);
    // The height counts the colour rows and the mask rows.
    bytes.U32(width * 2);
    bytes.U16(1);
    bytes.U16(kIconBitsPerPixel);
    // Six zero fields complete the header: 16 bytes are written above, and 24 more make the 40 it
    // declares.
    for (int field = 0; field < 6; ++field)
        bytes.U32(0);

    std::vector<std::uint8_t> mask(maskStride * width, 0);
    for (std::int32_t y = side - 1; y >= 0; --y)
    {
        // Colour rows are stored bottom up, so the mask is filled the same way: y = side - 1 goes
        // to mask row 0.
        const auto maskRow = static_cast<std::uint32_t>(side - 1 - y) * maskStride;
        for (std::int32_t x = 0; x < side; ++x)
        {
            const SetEmblem::Rgba pixel = SetEmblem::PixelAt(x, y, side);
            bytes.U8(pixel[2]).U8(pixel[1]).U8(pixel[0]).U8(pixel[3]);
            // A set mask bit lets the desktop show through.
            if (pixel[3] == 0)
                mask[maskRow + static_cast<std::uint32_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
    }
    bytes.Raw(mask.data(), mask.size());
    return bytes.Take();
}

std::vector<std::uint8_t> IconFileWriter::PngImage(std::int32_t side)
{
    DAL_Pixels pixels;
    const auto width = static_cast<std::uint32_t>(side);
    // An empty result makes Write fail.
    if (!pixels.Allocate(width, width, 4))
        return {};
    for (std::int32_t y = 0; y < side; ++y)
    {
        std::uint8_t* row = pixels.Row(static_cast<std::uint32_t>(y));
        for (std::int32_t x = 0; x < side; ++x)
        {
            const SetEmblem::Rgba pixel = SetEmblem::PixelAt(x, y, side);
            std::copy(pixel.begin(), pixel.end(), row + static_cast<std::size_t>(x) * 4);
        }
    }
    return EncodePNG(pixels);
}

bool IconFileWriter::Write(const DemoSetFolder& folder)
{
    std::vector<std::vector<std::uint8_t>> images;
    for (const std::int32_t side : kSides)
        images.push_back(side >= kFirstPngSide ? PngImage(side) : BitmapImage(side));

    LittleEndianBytes bytes;
    bytes.U16(0);
    bytes.U16(kIconType);
    bytes.U16(static_cast<std::uint16_t>(images.size()));
    // Image data starts right after the directory: three images give 6 + 16 * 3 = 54.
    auto offset = static_cast<std::uint32_t>(kHeaderSize + kEntrySize * images.size());
    for (std::size_t index = 0; index < images.size(); ++index)
    {
        // Nothing has reached the folder yet, so a failed image leaves no partial icon.
        if (images[index].empty())
            return false;
        const std::int32_t side = kSides[index];
        // The directory writes 256 as 0.
        const auto recorded = static_cast<std::uint8_t>(side >= 256 ? 0 : side);
        bytes.U8(recorded).U8(recorded).U8(0).U8(0);
        bytes.U16(1);
        bytes.U16(kIconBitsPerPixel);
        const auto size = static_cast<std::uint32_t>(images[index].size());
        bytes.U32(size);
        bytes.U32(offset);
        // Must grow by exactly the bytes appended below, or later entries point into the wrong
        // image.
        offset += size;
    }
    for (const std::vector<std::uint8_t>& image : images)
        bytes.Raw(image.data(), image.size());
    return folder.WriteBytes(kFileName, bytes.Bytes().data(), bytes.Bytes().size());
}
