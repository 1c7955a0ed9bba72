#include "SplashBitmapWriter.h"

#include "WindowsFileFields.h"
#include "SetEmblem.h"

namespace
{
    constexpr std::uint32_t kFileHeaderSize = 14;
    constexpr std::uint32_t kInfoHeaderSize = 40;
    constexpr std::uint32_t kBitsPerPixel = 24;
    // One star in this many pixels on average.
    constexpr std::uint32_t kStarRarity = 300;

    // A fixed hash of the position, so that the stars are the same on every run.
    std::uint32_t Scatter(std::uint32_t x, std::uint32_t y)
    {
        std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h;
    }

    SetEmblem::Rgba SkyAt(std::int32_t x, std::int32_t y)
    {
        const std::uint32_t h = Scatter(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        if (h % kStarRarity == 0)
        {
            const auto bright = static_cast<std::uint8_t>(150 + (h >> 24) % 106);
            return {bright, bright, bright, 255};
        }
        // Deep blue, lighter towards the bottom.
        const auto blue = static_cast<std::uint8_t>(20 + 40 * y / SplashBitmapWriter::kHeight);
        return {4, 6, blue, 255};
    }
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

    // The emblem fills the picture's height, centred.
    const std::int32_t emblemLeft = (kWidth - kHeight) / 2;
    for (std::int32_t y = kHeight - 1; y >= 0; --y)
    {
        for (std::int32_t x = 0; x < kWidth; ++x)
        {
            const std::int32_t emblemX = x - emblemLeft;
            SetEmblem::Rgba pixel = SkyAt(x, y);
            if (emblemX >= 0 && emblemX < kHeight)
            {
                const SetEmblem::Rgba emblem = SetEmblem::PixelAt(emblemX, y, kHeight);
                if (emblem[3] != 0)
                    pixel = emblem;
            }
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
