/*
 * Unpacks the top level of a plain 24- or 32-bit colour DDS file into 4-byte RGBA texels. Header,
 * kind, format and byte range are all checked before anything is allocated, and later mip levels
 * are neither read nor required to be present.
 */
#include "dal/DAL_DdsImage.h"

#include "dal/DAL_DdsLayout.h"
#include "dal/DAL_ImageRefusal.h"

bool DecodeDDS(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels)
{
    texels.Free();
    const DAL_ByteView file(data, size);
    DAL_DdsHeader header;
    if (!header.Parse(file) || !DAL_DdsLayout::IsKind(header, DAL_DdsLayout::Kind::Plain))
        return false;
    const std::uint32_t value = DAL_FormatValue(header.Format());
    if (value != DAL_FORMAT_R8G8B8A8_UNORM && value != DAL_FORMAT_R8G8B8_UNORM)
        return false;
    const std::uint32_t sourcePixel = header.PixelBytes();
    const bool bgr = header.IsBgr();
    const std::uint64_t levelSize = header.LevelSize(header.Width(), header.Height());
    // At gives null unless the whole level lies in the file, so the loops below need no bounds
    // checks.
    const std::uint8_t* pixels = file.At(DAL_DdsHeader::kDataOffset, levelSize);
    if (levelSize != 0 && pixels == nullptr)
        DAL_ImageRefusal::Report("DDS file refused: it is cut off at byte %llu of the %llu its picture needs",
                                 static_cast<unsigned long long>(size),
                                 static_cast<unsigned long long>(DAL_DdsHeader::kDataOffset + levelSize));
    if (levelSize == 0 || pixels == nullptr || !texels.Allocate(header.Width(), header.Height(), 4))
        return false;
    // The level size includes row padding, so this is the padded row: a 5 x 2 picture at 24 bits
    // gives 32 / 2 = 16.
    const std::size_t stride = levelSize / header.Height();
    for (std::uint32_t y = 0; y < header.Height(); ++y)
    {
        const std::uint8_t* source = pixels + stride * y;
        std::uint8_t* target = texels.Row(y);
        for (std::uint32_t x = 0; x < header.Width(); ++x, source += sourcePixel, target += 4)
        {
            target[0] = source[bgr ? 2 : 0];
            target[1] = source[1];
            target[2] = source[bgr ? 0 : 2];
            // 24-bit pixels have no fourth byte; reading one would take the next pixel's first.
            target[3] = sourcePixel == 4 ? source[3] : 0xFF;
        }
    }
    return true;
}
