#include "core/Base64.h"

#include <cstddef>

namespace
{
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::uint8_t kNotInAlphabet = 0xFF;

    std::uint8_t SextetOf(char c)
    {
        if (c >= 'A' && c <= 'Z')
            return static_cast<std::uint8_t>(c - 'A');
        if (c >= 'a' && c <= 'z')
            return static_cast<std::uint8_t>(c - 'a' + 26);
        if (c >= '0' && c <= '9')
            return static_cast<std::uint8_t>(c - '0' + 52);
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return kNotInAlphabet;
    }

    std::uint8_t MaskByte(std::uint32_t mask, std::size_t index)
    {
        return static_cast<std::uint8_t>(mask >> (8 * (index % 3)));
    }
}

std::uint32_t Base64EncodedLength(std::uint32_t length)
{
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
            const std::uint8_t byte = k < count ? static_cast<std::uint8_t>(bytes[start + k] ^ MaskByte(mask, k)) : 0;
            block = (block << 8) | byte;
        }
        for (std::uint32_t k = 0; k < 4; ++k)
            *text++ = k <= count ? kAlphabet[(block >> (18 - 6 * k)) & 0x3F] : '=';
    }
    *text = '\0';
    return true;
}

bool Base64Decode(const char* text, void* output, std::uint32_t capacity, std::uint32_t* outputLength,
                  std::uint32_t mask)
{
    if (text == nullptr || output == nullptr || outputLength == nullptr)
        return false;

    auto* out = static_cast<std::uint8_t*>(output);
    std::uint32_t written = 0;
    bool fits = true;
    std::uint32_t block = 0;
    std::uint32_t sextets = 0;
    auto emit = [&](std::uint8_t byte) {
        if (written == capacity)
        {
            fits = false;
            return;
        }
        out[written] = static_cast<std::uint8_t>(byte ^ MaskByte(mask, written));
        ++written;
    };

    for (; fits; ++text)
    {
        const std::uint8_t sextet = SextetOf(*text);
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
        block <<= 6 * (4 - sextets);
        emit(static_cast<std::uint8_t>(block >> 16));
        if (sextets == 3)
            emit(static_cast<std::uint8_t>(block >> 8));
    }
    *outputLength = written;
    return fits;
}
