/*
 * Draws the start-up picture pixel by pixel through SplashPicture, lays it out in memory behind
 * the two bitmap headers and hands the finished bytes to the set's folder in one write.
 */
#include "SplashBitmapWriter.h"

#include "SplashPicture.h"
#include "LittleEndianBytes.h"

namespace
{
    constexpr std::uint32_t kFileHeaderSize = 14;
    constexpr std::uint32_t kInfoHeaderSize = 40;
    constexpr std::uint32_t kSplashBitsPerPixel = 24;
}

std::vector<std::uint8_t> SplashBitmapWriter::Bitmap()
{
    // Bitmap rows must fill a multiple of four bytes. A width of 480 gives 480 * 24 / 8 = 1440,
    // which needs no padding; 481 would give 1443, rounded up to 1444.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(kWidth) * kSplashBitsPerPixel / 8 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(kHeight);
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;

    LittleEndianBytes bytes;
    bytes.U8('B');
    bytes.U8('M');
    bytes.U32(pixelOffset + pixelBytes);
    bytes.U32(0);
    bytes.U32(pixelOffset);

    bytes.U32(kInfoHeaderSize);
    bytes.U32(static_cast<std::uint32_t>(kWidth));
    bytes.U32(static_cast<std::uint32_t>(kHeight));
    bytes.U16(1);
    bytes.U16(kSplashBitsPerPixel);
    bytes.U32(0);
    bytes.U32(pixelBytes);
    // 2835 pixels a metre: 72 a inch.
    bytes.U32(2835);
    bytes.U32(2835);
    bytes.U32(0);
    bytes.U32(0);

    const SplashPicture picture(kWidth, kHeight);
    // The positive height in the header means that the bottom row comes first, while the picture
    // counts its rows from the top.
    for (std::int32_t y = kHeight - 1; y >= 0; --y)
    {
        for (std::int32_t x = 0; x < kWidth; ++x)
        {
            const SetEmblem::Rgba pixel = picture.PixelAt(x, y);
            // Stored as blue, green, red; the alpha has no place in 24 bits.
            bytes.U8(pixel[2]);
            bytes.U8(pixel[1]);
            bytes.U8(pixel[0]);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(kWidth) * 3; pad < rowBytes; ++pad)
            bytes.U8(0);
    }
    return bytes.Take();
}

bool SplashBitmapWriter::Write(const DemoSetFolder& folder)
{
    const std::vector<std::uint8_t> bytes = Bitmap();
    return folder.WriteBytes(kFileName, bytes.data(), bytes.size());
}
