#include "SplashBitmapWriter.h"

#include "SplashPicture.h"
#include "WindowsFileFields.h"

namespace
{
    constexpr std::uint32_t kFileHeaderSize = 14;
    constexpr std::uint32_t kInfoHeaderSize = 40;
    constexpr std::uint32_t kBitsPerPixel = 24;
}

std::vector<std::uint8_t> SplashBitmapWriter::Bitmap()
{
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(kWidth) * kBitsPerPixel / 8 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(kHeight);
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixelOffset + pixelBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    WindowsFileFields::PutU32(bytes, pixelOffset + pixelBytes);
    WindowsFileFields::PutU32(bytes, 0);
    WindowsFileFields::PutU32(bytes, pixelOffset);

    WindowsFileFields::PutU32(bytes, kInfoHeaderSize);
    WindowsFileFields::PutU32(bytes, static_cast<std::uint32_t>(kWidth));
    WindowsFileFields::PutU32(bytes, static_cast<std::uint32_t>(kHeight));
    WindowsFileFields::PutU16(bytes, 1);
    WindowsFileFields::PutU16(bytes, kBitsPerPixel);
    WindowsFileFields::PutU32(bytes, 0);
    WindowsFileFields::PutU32(bytes, pixelBytes);
    // 2835 pixels a metre: 72 a inch.
    WindowsFileFields::PutU32(bytes, 2835);
    WindowsFileFields::PutU32(bytes, 2835);
    WindowsFileFields::PutU32(bytes, 0);
    WindowsFileFields::PutU32(bytes, 0);

    const SplashPicture picture(kWidth, kHeight);
    for (std::int32_t y = kHeight - 1; y >= 0; --y)
    {
        for (std::int32_t x = 0; x < kWidth; ++x)
        {
            const SetEmblem::Rgba pixel = picture.PixelAt(x, y);
            bytes.push_back(pixel[2]);
            bytes.push_back(pixel[1]);
            bytes.push_back(pixel[0]);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(kWidth) * 3; pad < rowBytes; ++pad)
            bytes.push_back(0);
    }
    return bytes;
}

bool SplashBitmapWriter::Write(const DemoSetFolder& folder)
{
    const std::vector<std::uint8_t> bytes = Bitmap();
    return folder.WriteBytes(kFileName, bytes.data(), bytes.size());
}
