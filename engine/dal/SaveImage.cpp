/*
 * Turns a 4-byte RGBA picture into a BMP, TGA or DDS file, converting one row at a time so that no
 * second copy of the picture is needed. SaveImage chooses the format; each writer checks the
 * picture, fills its header and hands WriteImageFile a row converter. WriteImageFile owns the
 * stream, applies the row order and stops at the first short write. Header bytes that are not set
 * stay zero, and some formats give that zero a meaning.
 */
#include "dal/SaveImage.h"

#include "core/OpenMode.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // BMP and TGA give their sizes in 16 bits; pictures are never so large
    // that their padded width would wrap.
    static_assert(((DAL_Pixels::kMaxEdge + 3) & ~3u) <= 0xFFFF);
    constexpr std::uint32_t kBmpHeaderBytes = 54;
    constexpr std::uint32_t kBmpPixelsPerMetre = 2834;
    constexpr std::size_t kTgaHeaderBytes = 18;
    constexpr std::size_t kDdsHeaderBytes = 128;

    void PutImageWord16(std::uint8_t* at, std::uint32_t value)
    {
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
    }

    // Low half first, so 0x12345678 is stored as 78 56 34 12 whatever the machine's byte order.
    void PutImageWord32(std::uint8_t* at, std::uint32_t value)
    {
        PutImageWord16(at, value);
        PutImageWord16(at + 2, value >> 16);
    }

    bool IsRgbaPicture(const DAL_Pixels& image)
    {
        return image.Data() != nullptr && image.BytesPerPixel() == 4;
    }

    // A null path, a failed open and an open that yields no stream all come back as null, so the
    // caller has one test to make.
    std::unique_ptr<Stream> OpenImageFile(const char* path)
    {
        std::unique_ptr<Stream> stream;
        std::int32_t dataFormat = PT_NOTNEEDED;
        if (path == nullptr || !GetResourceManager().Open(String(path), OpenMode::kWrite, stream, dataFormat))
            return nullptr;
        return stream;
    }

    bool WriteImageBytes(Stream& stream, const void* bytes, std::size_t size)
    {
        return stream.Write(bytes, size) == size;
    }

    // Writes the header, then every row turned into the file's form by
    // convertRow (source row, output row), checking each write.
    template <typename ConvertRow>
    bool WriteImageFile(const char* path, const std::uint8_t* header, std::size_t headerBytes,
                        const DAL_Pixels& image, std::size_t rowBytes, bool bottomUp, ConvertRow convertRow)
    {
        std::unique_ptr<Stream> stream = OpenImageFile(path);
        if (stream == nullptr)
            return false;
        bool written = WriteImageBytes(*stream, header, headerBytes);
        // One zeroed buffer serves all rows. Bytes the converter does not touch keep their zero,
        // which is what makes the BMP padding black.
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (std::uint32_t line = 0; written && line < image.Height(); ++line)
        {
            const std::uint32_t y = bottomUp ? image.Height() - 1 - line : line;
            convertRow(image.Row(y), row.data());
            written = WriteImageBytes(*stream, row.data(), row.size());
        }
        stream->Close();
        return written;
    }

    // Swaps red and blue and keeps alpha. The two rows must not be the same memory, since
    // target[0] is written before source[0] is read.
    void RgbaRowToBgra(const DAL_Pixels& image, const std::uint8_t* source, std::uint8_t* target)
    {
        for (std::uint32_t x = 0; x < image.Width(); ++x, source += 4, target += 4)
        {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = source[3];
        }
    }
}

bool SaveBmp(const DAL_Pixels& image, const char* path)
{
    const std::uint32_t paddedWidth = (image.Width() + 3) & ~3u;
    if (!IsRgbaPicture(image))
        return false;
    // BMP rows must fill a multiple of 4 bytes, and a multiple of 4 pixels at 3 bytes each does:
    // width 5 becomes 8, giving 24 bytes.
    const std::uint32_t rowBytes = paddedWidth * 3;
    std::uint8_t header[kBmpHeaderBytes] = {'B', 'M'};
    // For 5 by 2 pixels this is 2 * 24 + 54 = 102 bytes.
    PutImageWord32(header + 2, image.Height() * rowBytes + kBmpHeaderBytes);
    PutImageWord32(header + 10, kBmpHeaderBytes);
    PutImageWord32(header + 14, 40);
    PutImageWord32(header + 18, paddedWidth);
    // A positive height tells readers that the bottom row comes first, matching the true passed
    // for bottomUp below.
    PutImageWord32(header + 22, image.Height());
    PutImageWord16(header + 26, 1);
    PutImageWord16(header + 28, 24);
    PutImageWord32(header + 38, kBmpPixelsPerMetre);
    PutImageWord32(header + 42, kBmpPixelsPerMetre);
    // The padding pixels at the end of each row stay black.
    return WriteImageFile(path, header, sizeof(header), image, rowBytes, true,
                          [&](const std::uint8_t* source, std::uint8_t* target) {
                              for (std::uint32_t x = 0; x < image.Width(); ++x, source += 4, target += 3)
                              {
                                  target[0] = source[2];
                                  target[1] = source[1];
                                  target[2] = source[0];
                              }
                          });
}

bool SaveTga(const DAL_Pixels& image, const char* path)
{
    if (!IsRgbaPicture(image))
        return false;
    std::uint8_t header[kTgaHeaderBytes] = {};
    header[2] = 2;
    PutImageWord16(header + 12, image.Width());
    PutImageWord16(header + 14, image.Height());
    // Byte 17 stays 0, which puts the origin at the bottom left, so the rows have to be written
    // bottom up.
    header[16] = 32;
    return WriteImageFile(path, header, sizeof(header), image, image.RowBytes(), true,
                          [&](const std::uint8_t* source, std::uint8_t* target) {
                              RgbaRowToBgra(image, source, target);
                          });
}

bool SaveDdsImage(const DAL_Pixels& image, const char* path)
{
    if (!IsRgbaPicture(image))
        return false;
    std::uint8_t header[kDdsHeaderBytes] = {'D', 'D', 'S', ' '};
    std::uint8_t* fields = header + 4;
    PutImageWord32(fields + 0, 124);
    PutImageWord32(fields + 4, 0x100F);
    PutImageWord32(fields + 8, image.Height());
    PutImageWord32(fields + 12, image.Width());
    PutImageWord32(fields + 16, image.Width() * 4);
    PutImageWord32(fields + 72, 32);
    PutImageWord32(fields + 76, 0x41);
    PutImageWord32(fields + 84, 32);
    // The masks describe the pixel as a little-endian word, so red at 0x00FF0000 is the third
    // byte, where RgbaRowToBgra puts it.
    PutImageWord32(fields + 88, 0x00FF0000);
    PutImageWord32(fields + 92, 0x0000FF00);
    PutImageWord32(fields + 96, 0x000000FF);
    PutImageWord32(fields + 100, 0xFF000000);
    PutImageWord32(fields + 104, 0x1000);
    return WriteImageFile(path, header, sizeof(header), image, image.RowBytes(), false,
                          [&](const std::uint8_t* source, std::uint8_t* target) {
                              RgbaRowToBgra(image, source, target);
                          });
}

bool SaveImage(const DAL_Pixels& image, const char* path)
{
    if (path == nullptr)
        return false;
    // The search ignores directory separators: "shots.v2/pic" yields "v2/pic", which matches no
    // writer and gives false.
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr)
        return false;
    const char* extension = dot + 1;
    if (std::strcmp(extension, "dds") == 0)
        return SaveDdsImage(image, path);
    if (std::strcmp(extension, "bmp") == 0)
        return SaveBmp(image, path);
    if (std::strcmp(extension, "tga") == 0)
        return SaveTga(image, path);
    return false;
}
