/*
 * Picks one image out of an icon file's directory and turns it into RGBA pixels of the wanted
 * size. Read ranks the entries by their directory records alone, hands the best one to the PNG
 * reader or to BitmapImage depending on its first bytes, and scales the result last. An Entry
 * points into the caller's bytes, which must therefore stay in place until Read returns. If the
 * chosen image does not decode, no other entry is tried.
 */
#include "app/IconFile.h"

#include "app/PngRgba.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <cstdlib>

namespace
{
    constexpr std::size_t kHeaderSize = 6;
    constexpr std::size_t kEntrySize = 16;
    constexpr std::uint16_t kIconType = 1;
    constexpr std::uint32_t kBitmapHeaderSize = 40;
    constexpr std::uint32_t kUncompressed = 0;

    std::uint16_t U16(const std::uint8_t* bytes)
    {
        // Low byte first, whatever the host's byte order or the address's alignment: the bytes 00
        // 01 give 256.
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }

    std::uint32_t U32(const std::uint8_t* bytes)
    {
        // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would be
        // shifted into the sign bit.
        return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    }

    std::int32_t I32(const std::uint8_t* bytes)
    {
        return static_cast<std::int32_t>(U32(bytes));
    }

    struct Entry
    {
        std::int32_t width;
        std::int32_t height;
        std::uint16_t bitCount;
        const std::uint8_t* data;
        std::uint32_t size;
    };

    // Lower is better: fit class, then distance from the wanted size, then
    // fewer colour bits last.
    std::int64_t Rank(const Entry& entry, std::int32_t side)
    {
        const bool exact = entry.width == side && entry.height == side;
        const bool larger = entry.width >= side && entry.height >= side;
        // An image larger in one direction only, such as 48x16 for side 32, falls into the last
        // class with the smaller ones.
        const std::int64_t fit = exact ? 0 : (larger ? 1 : 2);
        const std::int64_t distance = std::abs(entry.width - side) + std::abs(entry.height - side);
        // The three criteria share one number, the weightier in the higher bits. For side 32,
        // 48x48 and 16x16 both have distance 32, but their fit classes 1 and 2 put the larger one
        // first. At equal size, 32 bits give 65503 and 8 bits 65527, so 32 bits win.
        return (fit << 40) | (distance << 16) | (0xFFFF - entry.bitCount);
    }

    bool ChooseEntry(const std::uint8_t* bytes, std::size_t size, std::int32_t side, Entry& chosen)
    {
        if (size < kHeaderSize || U16(bytes) != 0 || U16(bytes + 2) != kIconType)
            return false;
        const std::size_t count = U16(bytes + 4);
        // Ensures that every record read below lies inside the buffer: 38 bytes have room for (38
        // - 6) / 16 = 2 records.
        if (count == 0 || count > (size - kHeaderSize) / kEntrySize)
            return false;
        bool found = false;
        std::int64_t bestRank = 0;
        for (std::size_t index = 0; index < count; ++index)
        {
            const std::uint8_t* record = bytes + kHeaderSize + index * kEntrySize;
            const std::uint32_t length = U32(record + 8);
            const std::uint32_t offset = U32(record + 12);
            // Testing offset first keeps size - offset from wrapping; a 32-bit sum offset + length
            // could wrap and pass. An entry that fails is skipped, as another may still do.
            if (length == 0 || offset > size || length > size - offset)
                continue;
            // A side of 256 does not fit in the record's byte and is stored as 0.
            const Entry entry{record[0] ? record[0] : 256, record[1] ? record[1] : 256, U16(record + 6),
                              bytes + offset, length};
            const std::int64_t rank = Rank(entry, side);
            // Strictly less, so of two equal ranks the earlier entry stays.
            if (!found || rank < bestRank)
            {
                chosen = entry;
                bestRank = rank;
                found = true;
            }
        }
        return found;
    }

    bool DecodePng(const Entry& entry, RgbaImage& image)
    {
        MemoryStream stream;
        return stream.Open(entry.data, entry.size, OpenMode::kRead) && PngRgba::Read(stream, image);
    }

    // A bitmap image: its header, the palette for 8 bits or fewer, the
    // colour rows and the mask rows, both bottom up and padded to 4 bytes.
    class BitmapImage
    {
    public:
        explicit BitmapImage(const Entry& entry) : data_(entry.data), size_(entry.size) {}

        bool Decode(RgbaImage& image)
        {
            // ReadLayout must come first and succeed: FillColours reads through its pointers and
            // strides with no check against size_.
            if (!ReadLayout() || !image.Allocate(width_, height_))
                return false;
            FillColours(image);
            return true;
        }

    private:
        bool ReadLayout()
        {
            if (size_ < kBitmapHeaderSize)
                return false;
            const std::uint32_t headerSize = U32(data_);
            const std::int32_t width = I32(data_ + 4);
            const std::int32_t doubledHeight = I32(data_ + 8);
            bitCount_ = U16(data_ + 14);
            const std::uint32_t compression = U32(data_ + 16);
            const std::uint32_t coloursUsed = U32(data_ + 32);
            // A header longer than 40 bytes is accepted; its extra fields are skipped because the
            // palette is looked for at headerSize.
            if (headerSize < kBitmapHeaderSize || headerSize > size_ || compression != kUncompressed)
                return false;
            if (bitCount_ != 1 && bitCount_ != 4 && bitCount_ != 8 && bitCount_ != 24 && bitCount_ != 32)
                return false;
            // The header's height counts the colour rows and the mask rows.
            if (width < 1 || width > RgbaImage::kMaxSide || doubledHeight < 2 ||
                doubledHeight / 2 > RgbaImage::kMaxSide)
                return false;
            width_ = width;
            // A 32x32 icon has 64 in its header. The lower limit of 2 above also turns away
            // negative heights, which mark top-down bitmaps.
            height_ = doubledHeight / 2;

            // 1, 4 and 8 bits allow 2, 16 and 256 colours, and a count of 0 means all of them.
            // Above 8 bits the limit is 0, so an image that names any palette colours is refused.
            const std::uint64_t paletteLimit = bitCount_ <= 8 ? 1u << bitCount_ : 0;
            if (coloursUsed > paletteLimit)
                return false;
            paletteCount_ = coloursUsed != 0 ? coloursUsed : static_cast<std::uint32_t>(paletteLimit);
            const std::uint64_t colourStart = std::uint64_t{headerSize} + 4u * std::uint64_t{paletteCount_};
            // Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so (120 +
            // 31) / 32 * 4 = 16 bytes. The sizes are computed in 64 bits so that large header
            // values cannot wrap before they are compared with size_.
            colourStride_ = (std::uint64_t{static_cast<std::uint32_t>(width_)} * bitCount_ + 31) / 32 * 4;
            maskStride_ = (std::uint64_t{static_cast<std::uint32_t>(width_)} + 31) / 32 * 4;
            const std::uint64_t colourEnd = colourStart + colourStride_ * static_cast<std::uint32_t>(height_);
            const std::uint64_t maskEnd = colourEnd + maskStride_ * static_cast<std::uint32_t>(height_);
            if (colourEnd > size_)
                return false;
            // 32-bit images carry their own alpha, so some writers leave the mask out.
            hasMask_ = maskEnd <= size_;
            if (!hasMask_ && bitCount_ != 32)
                return false;
            // Set only now that the colour rows, and with them the palette before them, are known
            // to end within the data.
            palette_ = data_ + headerSize;
            colours_ = data_ + colourStart;
            mask_ = data_ + colourEnd;
            return true;
        }

        void FillColours(RgbaImage& image) const
        {
            bool anyAlpha = false;
            for (std::int32_t y = 0; y < height_; ++y)
            {
                // y counts from the top, the stored rows from the bottom: with 32 rows, y = 0
                // reads stored row 31.
                const std::uint8_t* row = colours_ + colourStride_ * static_cast<std::uint32_t>(height_ - 1 - y);
                for (std::int32_t x = 0; x < width_; ++x)
                {
                    std::uint8_t* pixel = image.Pixel(x, y);
                    ReadColour(row, x, pixel);
                    anyAlpha = anyAlpha || pixel[3] != 0;
                }
            }
            // Alpha from the pixels only when they have some: old 32-bit
            // icons leave it zero and rely on the mask.
            if (bitCount_ == 32 && anyAlpha)
                return;
            // Reached by images below 32 bits, whose alpha ReadColour left at 0, and by 32-bit
            // ones without any alpha. Without a mask the latter become fully opaque.
            for (std::int32_t y = 0; y < height_; ++y)
                for (std::int32_t x = 0; x < width_; ++x)
                    image.Pixel(x, y)[3] = IsMaskedOut(x, y) ? 0 : 255;
        }

        void ReadColour(const std::uint8_t* row, std::int32_t x, std::uint8_t* pixel) const
        {
            const auto column = static_cast<std::uint32_t>(x);
            if (bitCount_ >= 24)
            {
                // Pixels are stored as blue, green, red and, at 32 bits, alpha; the image wants
                // red first.
                const std::uint8_t* source = row + column * (bitCount_ / 8u);
                pixel[0] = source[2];
                pixel[1] = source[1];
                pixel[2] = source[0];
                pixel[3] = bitCount_ == 32 ? source[3] : 0;
                return;
            }
            const std::uint32_t bitOffset = column * bitCount_;
            // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 2 starts at bit 8
            // and takes byte 1 shifted by 4; x = 3 starts at bit 12 and takes the same byte
            // shifted by 0.
            const std::uint32_t shift = 8u - bitCount_ - bitOffset % 8u;
            const std::uint32_t index = (row[bitOffset / 8u] >> shift) & ((1u << bitCount_) - 1u);
            // An index past a short palette reads as black.
            if (index >= paletteCount_)
            {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
                return;
            }
            // Palette colours are four bytes, blue first; the fourth is not used, and the mask
            // decides the alpha later.
            const std::uint8_t* entry = palette_ + index * 4u;
            pixel[0] = entry[2];
            pixel[1] = entry[1];
            pixel[2] = entry[0];
            pixel[3] = 0;
        }

        bool IsMaskedOut(std::int32_t x, std::int32_t y) const
        {
            // Happens only for 32-bit images, as ReadLayout refuses the others without a mask.
            if (!hasMask_)
                return false;
            const std::uint8_t* row = mask_ + maskStride_ * static_cast<std::uint32_t>(height_ - 1 - y);
            const auto column = static_cast<std::uint32_t>(x);
            // A set bit means transparent. Column 10 is in byte 1, shifted by 7 - 2 = 5.
            return (row[column / 8u] >> (7u - column % 8u) & 1u) != 0;
        }

        const std::uint8_t* data_;
        std::uint32_t size_;
        // Everything from here on is filled by ReadLayout and has no meaning before it returns
        // true.
        std::int32_t width_ = 0;
        std::int32_t height_ = 0;
        std::uint16_t bitCount_ = 0;
        std::uint32_t paletteCount_ = 0;
        std::uint64_t colourStride_ = 0;
        std::uint64_t maskStride_ = 0;
        bool hasMask_ = false;
        const std::uint8_t* palette_ = nullptr;
        const std::uint8_t* colours_ = nullptr;
        const std::uint8_t* mask_ = nullptr;
    };
}

bool IconFile::Read(const std::uint8_t* bytes, std::size_t size, std::int32_t side, RgbaImage& image)
{
    // Emptied first, so that the early returns leave no earlier picture behind.
    image.Release();
    Entry entry{};
    if (!bytes || side < 1 || !ChooseEntry(bytes, size, side, entry))
        return false;
    // The data's own signature decides the format, as the directory record is not consulted for
    // it.
    const bool decoded = PngRgba::HasSignature(entry.data, entry.size) ? DecodePng(entry, image)
                                                                        : BitmapImage(entry).Decode(image);
    if (!decoded)
    {
        image.Release();
        return false;
    }
    // The chosen image may have another size than wanted, and a decoded image's real size may
    // differ from what its directory record said.
    if (image.Width() != side || image.Height() != side)
        image = image.Scaled(side, side);
    return !image.IsEmpty();
}
