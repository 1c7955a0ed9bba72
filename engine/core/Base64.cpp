/*
 * Converts bytes to Base64 text and back, using the alphabet and a reverse table built from it at
 * compile time. Encoding takes three bytes at a time and pads the last group. Decoding runs a
 * quick loop over whole groups that fit the output, then a second loop takes over at the same
 * position for the tail, a stop character or a nearly full buffer. The mask goes by byte position,
 * so both directions must be given the same one.
 */
#include "core/Base64.h"

#include <array>
#include <cstddef>

namespace
{
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::uint8_t kNotInAlphabet = 0xFF;

    constexpr std::array<std::uint8_t, 256> kSextets = [] {
        std::array<std::uint8_t, 256> table{};
        table.fill(kNotInAlphabet);
        for (std::uint8_t value = 0; value < 64; ++value)
            table[static_cast<unsigned char>(kAlphabet[value])] = value;
        return table;
    }();

    std::uint8_t SextetOf(char c)
    {
        // Without the cast, a character above 0x7F would be a negative index where char is signed.
        return kSextets[static_cast<unsigned char>(c)];
    }

    std::uint8_t MaskByte(std::uint32_t mask, std::size_t index)
    {
        return static_cast<std::uint8_t>(mask >> (8 * (index % 3)));
    }
}

std::uint32_t Base64EncodedLength(std::uint32_t length)
{
    // The sum is done in 64 bits so that long inputs cannot wrap; 4 bytes give 4 * (6 / 3) + 1 =
    // 9.
    const std::uint64_t encoded = 4 * ((static_cast<std::uint64_t>(length) + 2) / 3) + 1;
    return encoded > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(encoded);
}

bool Base64Encode(const void* data, std::uint32_t length, char* text, std::uint32_t mask)
{
    if (data == nullptr || text == nullptr || length == 0 || Base64EncodedLength(length) == 0)
        return false;

    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t start = 0; start < length; start += 3)
    {
        const std::uint32_t count = length - start < 3 ? length - start : 3;
        std::uint32_t block = 0;
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            // start is a multiple of 3, so k picks the same mask byte as the position in the whole
            // data would.
            const std::uint8_t byte = k < count ? static_cast<std::uint8_t>(bytes[start + k] ^ MaskByte(mask, k)) : 0;
            block = (block << 8) | byte;
        }
        // count bytes give count + 1 characters and the rest is padding: with mask 0 the single
        // byte 0x4D makes the block 0x4D0000 and the text TQ==.
        for (std::uint32_t k = 0; k < 4; ++k)
            *text++ = k <= count ? kAlphabet[(block >> (18 - 6 * k)) & 0x3F] : '=';
    }
    *text = '\0';
    return true;
}

bool Base64Decode(const char* text, void* output, std::uint32_t capacity, std::uint32_t* outputLength,
                  std::uint32_t mask)
{
    // The NUL ends the text: it is outside the alphabet.
    return Base64Decode(text, 0xFFFFFFFFu, output, capacity, outputLength, mask);
}

std::uint32_t Base64DecodableLength(const char* text, std::uint32_t textLength)
{
    std::uint32_t characters = 0;
    while (characters < textLength && SextetOf(text[characters]) != kNotInAlphabet)
        ++characters;
    // A lone last character holds 6 bits, too few for a byte: 5 characters give 3 bytes, 6 give 4
    // and 7 give 5.
    const std::uint32_t tail = characters % 4;
    return characters / 4 * 3 + (tail > 1 ? tail - 1 : 0);
}

bool Base64Decode(const char* text, std::uint32_t textLength, void* output, std::uint32_t capacity,
                  std::uint32_t* outputLength, std::uint32_t mask)
{
    if (text == nullptr || output == nullptr || outputLength == nullptr)
        return false;

    auto* out = static_cast<std::uint8_t*>(output);
    std::uint32_t written = 0;
    std::uint32_t i = 0;
    // Whole groups while they fit, three bytes at a time. Each character is
    // looked at only after the one before it was in the alphabet, so a NUL
    // ends the text here too.
    const std::uint8_t masks[3] = {MaskByte(mask, 0), MaskByte(mask, 1), MaskByte(mask, 2)};
    // Both limits are tested as differences, since i + 4 could wrap when textLength is 0xFFFFFFFF.
    while (textLength - i >= 4 && capacity - written >= 3)
    {
        std::uint32_t group = 0;
        int k = 0;
        for (; k < 4; ++k)
        {
            const std::uint8_t sextet = SextetOf(text[i + static_cast<std::uint32_t>(k)]);
            if (sextet == kNotInAlphabet)
                break;
            group = (group << 6) | sextet;
        }
        // i has not moved, so the loop below reads this group again and keeps its valid
        // characters.
        if (k < 4)
            break;
        out[written] = static_cast<std::uint8_t>((group >> 16) ^ masks[0]);
        out[written + 1] = static_cast<std::uint8_t>((group >> 8) ^ masks[1]);
        out[written + 2] = static_cast<std::uint8_t>(group ^ masks[2]);
        written += 3;
        i += 4;
    }

    bool fits = true;
    std::uint32_t block = 0;
    std::uint32_t sextets = 0;
    auto emit = [&](std::uint8_t byte) {
        // A byte without room ends the decoding with false, but outputLength still counts the
        // bytes already written.
        if (written == capacity)
        {
            fits = false;
            return;
        }
        out[written] = static_cast<std::uint8_t>(byte ^ MaskByte(mask, written));
        ++written;
    };

    for (; fits && i < textLength; ++i)
    {
        const std::uint8_t sextet = SextetOf(text[i]);
        if (sextet == kNotInAlphabet)
            break;
        block = (block << 6) | sextet;
        if (++sextets == 4)
        {
            emit(static_cast<std::uint8_t>(block >> 16));
            emit(static_cast<std::uint8_t>(block >> 8));
            emit(static_cast<std::uint8_t>(block));
            block = 0;
            sextets = 0;
        }
    }
    // A final group of 2 or 3 characters carries 1 or 2 whole bytes.
    if (sextets >= 2)
    {
        // Moves the bits up to where a full group would have them: TQ is 0x4D0, shifted by 12 it
        // is 0x4D0000, and the top byte is 0x4D.
        block <<= 6 * (4 - sextets);
        emit(static_cast<std::uint8_t>(block >> 16));
        if (sextets == 3)
            emit(static_cast<std::uint8_t>(block >> 8));
    }
    *outputLength = written;
    return fits;
}
