#include "game/app/SlotImage.h"

#include "core/OpenMode.h"

#include <cstring>

namespace
{
constexpr char kSlotImageMagic[4] = {'V', 'L', 'M', 'S'};

bool WriteSlotImageWord(Stream& image, std::int32_t value)
{
    std::uint8_t bytes[4];
    const auto bits = static_cast<std::uint32_t>(value);
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<std::uint8_t>(bits >> (8 * index));
    return image.Write(bytes, 4) == 4;
}

std::int32_t ReadSlotImageWord(const std::uint8_t* bytes)
{
    std::uint32_t bits = 0;
    for (int index = 3; index >= 0; --index)
        bits = (bits << 8) | bytes[index];
    return static_cast<std::int32_t>(bits);
}
} // namespace

bool SlotImage::Write(const SavePartList& parts, Stream& image)
{
    std::int32_t count = 0;
    for (const SavePart& part : parts)
        count += part.stream ? 1 : 0;
    bool written = image.Write(kSlotImageMagic, 4) == 4 && WriteSlotImageWord(image, kVersion) &&
                   WriteSlotImageWord(image, count);
    for (const SavePart& part : parts)
    {
        if (!written || !part.stream)
            continue;
        const auto size = static_cast<std::uint32_t>(part.stream->Size());
        written = WriteSlotImageWord(image, part.kind) && WriteSlotImageWord(image, part.format) &&
                  WriteSlotImageWord(image, static_cast<std::int32_t>(size));
        if (written && size > 0)
            written = image.Write(part.stream->GetData(), size) == size;
    }
    return written;
}

bool SlotImage::Read(const std::uint8_t* data, std::uint32_t size, SavePartList& parts)
{
    if (data == nullptr || size < kHeaderBytes || std::memcmp(data, kSlotImageMagic, 4) != 0 ||
        ReadSlotImageWord(data + 4) != kVersion)
        return false;
    const std::int32_t count = ReadSlotImageWord(data + 8);
    if (count < 0)
        return false;
    std::uint32_t position = kHeaderBytes;
    for (std::int32_t index = 0; index < count; ++index)
    {
        if (size - position < kPartHeaderBytes)
            return false;
        SavePart part;
        part.kind = ReadSlotImageWord(data + position);
        part.format = ReadSlotImageWord(data + position + 4);
        // Unsigned, so that a negative size cannot pass for a small one.
        const auto length = static_cast<std::uint32_t>(ReadSlotImageWord(data + position + 8));
        position += kPartHeaderBytes;
        if (length > size - position)
            return false;
        part.stream = std::make_unique<MemoryStream>();
        if (!part.stream->Open(data + position, length, OpenMode::kRead))
            return false;
        position += length;
        parts.push_back(std::move(part));
    }
    return true;
}
