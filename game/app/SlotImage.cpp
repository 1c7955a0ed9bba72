/*
 * Packs save parts into one byte image and takes such an image apart again. Write passes the
 * header and the parts through DigestingWriter, which hashes the same bytes it writes, and puts
 * the digest after them. Read checks the magic, the version and the digest before it walks the
 * parts, keeping its position at or below the end of the part data. The streams it hands out point
 * into the caller's buffer, which must outlive them.
 */
#include "game/app/SlotImage.h"

#include "core/OpenMode.h"

#include <xxhash.h>

#include <cstring>
#include <memory>

namespace
{
constexpr char kSlotImageMagic[4] = {'V', 'L', 'M', 'S'};

// The image's bytes go through the digest as they are written.
class DigestingWriter
{
public:
    // Creating the state can fail and leave it null; Bytes then returns false, so Write fails at
    // the magic.
    explicit DigestingWriter(Stream& image) : image_(image), state_(XXH3_createState(), XXH3_freeState)
    {
        if (state_)
            XXH3_64bits_reset(state_.get());
    }

    bool Bytes(const void* data, std::uint32_t size)
    {
        // The digest takes the bytes before the write is known to be whole. A short write returns
        // false, and Write then stops without adding a digest that would not fit the image.
        return state_ && XXH3_64bits_update(state_.get(), data, size) == XXH_OK && image_.Write(data, size) == size;
    }
    bool Word(std::int32_t value)
    {
        std::uint8_t bytes[4];
        const auto bits = static_cast<std::uint32_t>(value);
        // Lowest byte first whatever the machine's own order: 3001 is 0xBB9 and is written as B9
        // 0B 00 00.
        for (int index = 0; index < 4; ++index)
            bytes[index] = static_cast<std::uint8_t>(bits >> (8 * index));
        return Bytes(bytes, 4);
    }
    // Writes straight to the image, since the digest does not cover itself. It needs a valid
    // state, which Write ensures by calling it only after the earlier writes succeeded.
    bool Digest()
    {
        std::uint8_t bytes[SlotImage::kDigestBytes];
        const XXH64_hash_t digest = XXH3_64bits_digest(state_.get());
        for (std::uint32_t index = 0; index < SlotImage::kDigestBytes; ++index)
            bytes[index] = static_cast<std::uint8_t>(digest >> (8 * index));
        return image_.Write(bytes, SlotImage::kDigestBytes) == SlotImage::kDigestBytes;
    }

private:
    Stream& image_;
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state_;
};

std::int32_t ReadSlotImageWord(const std::uint8_t* bytes)
{
    std::uint32_t bits = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one: B9 0B 00 00
    // gives 0xBB9, which is 3001 again.
    for (int index = 3; index >= 0; --index)
        bits = (bits << 8) | bytes[index];
    return static_cast<std::int32_t>(bits);
}

bool MatchesSlotImageDigest(const std::uint8_t* data, std::uint32_t digested)
{
    std::uint64_t stored = 0;
    for (int index = SlotImage::kDigestBytes - 1; index >= 0; --index)
        stored = (stored << 8) | data[digested + index];
    return XXH3_64bits(data, digested) == stored;
}

// "part 2 of 3", counted from one as a person counts.
std::string SlotImagePartName(std::int32_t index, std::int32_t count)
{
    return "part " + std::to_string(index + 1) + " of " + std::to_string(count);
}
} // namespace

bool SlotImage::Write(const SavePartList& parts, Stream& image)
{
    // The count goes out ahead of the parts, so it must leave out the same streamless parts that
    // the loop below skips; otherwise Read would look for more parts than there are.
    std::int32_t count = 0;
    for (const SavePart& part : parts)
        count += part.stream ? 1 : 0;
    DigestingWriter writer(image);
    bool written = writer.Bytes(kSlotImageMagic, 4) && writer.Word(kVersion) && writer.Word(count);
    for (const SavePart& part : parts)
    {
        if (!written || !part.stream)
            continue;
        const auto size = static_cast<std::uint32_t>(part.stream->Size());
        written = writer.Word(part.kind) && writer.Word(part.format) && writer.Word(static_cast<std::int32_t>(size));
        // An empty part is its twelve header bytes alone, and Read accepts a length of zero.
        if (written && size > 0)
            written = writer.Bytes(part.stream->GetData(), size);
    }
    return written && writer.Digest();
}

std::string SlotImage::Read(const std::uint8_t* data, std::uint32_t size, SavePartList& parts)
{
    if (data == nullptr || size < kHeaderBytes)
        return "it holds " + std::to_string(data == nullptr ? 0 : size) + " bytes, fewer than the " +
               std::to_string(kHeaderBytes) + " of its header";
    if (std::memcmp(data, kSlotImageMagic, 4) != 0)
        return "it does not begin as a saved game does (\"VLMS\")";
    const std::int32_t version = ReadSlotImageWord(data + 4);
    if (version != kVersion && version != kVersionWithoutDigest)
        return "it is of version " + std::to_string(version) + ", which this game does not read";
    // The parts end where the digest begins.
    std::uint32_t end = size;
    if (version == kVersion)
    {
        // With at least 20 bytes the subtraction below cannot wrap, and the part count at bytes 8
        // to 11 lies before the digest.
        if (size < kHeaderBytes + kDigestBytes)
            return "it is cut off before its digest";
        end = size - kDigestBytes;
        if (!MatchesSlotImageDigest(data, end))
            return "its bytes do not match the digest they were saved with: it is damaged or cut off";
    }
    const std::int32_t count = ReadSlotImageWord(data + 8);
    if (count < 0)
        return "it gives a part count of " + std::to_string(count);
    std::uint32_t position = kHeaderBytes;
    for (std::int32_t index = 0; index < count; ++index)
    {
        // The position starts at 12 with the end no lower, and moves on only by sizes checked
        // against what is left, so this unsigned subtraction cannot wrap.
        if (end - position < kPartHeaderBytes)
            return "it is cut off in the header of " + SlotImagePartName(index, count) + ", at byte " +
                   std::to_string(end);
        SavePart part;
        part.kind = ReadSlotImageWord(data + position);
        part.format = ReadSlotImageWord(data + position + 4);
        // Unsigned, so that a negative size cannot pass for a small one.
        const auto length = static_cast<std::uint32_t>(ReadSlotImageWord(data + position + 8));
        position += kPartHeaderBytes;
        // Compared with the bytes left, not as position + length, because that sum could wrap: 24
        // + 4294967295 is 23 in 32 bits and would pass as inside the image.
        if (length > end - position)
            return SlotImagePartName(index, count) + " runs past the end: it gives " + std::to_string(length) +
                   " bytes from byte " + std::to_string(position) + ", and " + std::to_string(end - position) +
                   " are left";
        part.stream = std::make_unique<MemoryStream>();
        if (!part.stream->Open(data + position, length, OpenMode::kRead))
            return SlotImagePartName(index, count) + " cannot be opened";
        position += length;
        parts.push_back(std::move(part));
    }
    // The digest is already outside the end, so a difference here means bytes that belong to no
    // counted part.
    if (position != end)
        return "it holds " + std::to_string(end - position) + (end - position == 1 ? " byte" : " bytes") +
               " after its last part";
    return {};
}
