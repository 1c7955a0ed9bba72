/*
 * Computes an MD5 digest from data fed in pieces and returns its first eight bytes as one integer.
 * Update gathers input in a 64-byte buffer and runs Transform on each full block, and FinalId
 * sends the padding and length the same way. UpdatePath normalises a path before hashing it.
 * FinalId leaves the padded state behind, so Init has to run before an object is used for another
 * digest.
 */
#include "core/Md5.h"

#include <cstring>

namespace
{
    constexpr std::uint32_t kShifts[64] = {
        7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
    };

    // Fixed by the MD5 standard: a change to one entry would change the ids made from these
    // digests.
    constexpr std::uint32_t kSines[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
    };

    std::uint32_t RotateLeft(std::uint32_t value, std::uint32_t bits)
    {
        // The count must lie between 1 and 31, since a shift by 32 is undefined; kShifts holds 4
        // to 23.
        return (value << bits) | (value >> (32 - bits));
    }

    std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes)
    {
        // Assembled byte by byte, so neither the host's byte order nor the block's alignment
        // matters.
        return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    }

    std::uint32_t ByteSwap(std::uint32_t value)
    {
        return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
    }

    char NormalisedPathByte(char byte)
    {
        if (byte == '\\')
            return '/';
        // Only A to Z are folded, whatever the locale; the bytes of non-ASCII characters pass
        // through unchanged.
        if (byte >= 'A' && byte <= 'Z')
            return static_cast<char>(byte - 'A' + 'a');
        return byte;
    }
}

void Md5::Init()
{
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
    countLow_ = 0;
    countHigh_ = 0;
}

void Md5::Update(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bit count also tells how full the buffer is: after 70 bytes it is 560, 560 >> 3 is 70,
    // and 70 & 0x3F leaves 6.
    std::size_t buffered = (countLow_ >> 3) & 0x3F;
    const std::uint64_t bits = (static_cast<std::uint64_t>(countHigh_) << 32 | countLow_) +
                               static_cast<std::uint64_t>(length) * 8;
    countLow_ = static_cast<std::uint32_t>(bits);
    countHigh_ = static_cast<std::uint32_t>(bits >> 32);

    while (length > 0)
    {
        const std::size_t taken = length < 64 - buffered ? length : 64 - buffered;
        std::memcpy(buffer_ + buffered, bytes, taken);
        buffered += taken;
        bytes += taken;
        length -= taken;
        if (buffered == 64)
        {
            Transform(buffer_);
            buffered = 0;
        }
    }
}

void Md5::Transform(const std::uint8_t* block)
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = ReadLittleEndian32(block + i * 4);

    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (std::uint32_t step = 0; step < 64; ++step)
    {
        std::uint32_t mixed = 0;
        std::uint32_t word = 0;
        if (step < 16)
        {
            mixed = (b & c) | (~b & d);
            word = step;
        }
        else if (step < 32)
        {
            mixed = (d & b) | (~d & c);
            // The odd factor makes the round visit all 16 words once: step 16 gives 81 % 16 = 1,
            // step 17 gives 86 % 16 = 6.
            word = (5 * step + 1) % 16;
        }
        else if (step < 48)
        {
            mixed = b ^ c ^ d;
            word = (3 * step + 5) % 16;
        }
        else
        {
            mixed = c ^ (b | ~d);
            word = (7 * step) % 16;
        }
        const std::uint32_t rotated = RotateLeft(a + mixed + kSines[step] + words[word], kShifts[step]);
        // The order matters: each variable is copied onward before it is overwritten, and b gets
        // its sum only after c has taken the old value.
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

std::uint64_t Md5::FinalId()
{
    // The length is saved before padding, because Update counts the padding bytes as well.
    std::uint8_t lengthBytes[8];
    for (int i = 0; i < 4; ++i)
    {
        lengthBytes[i] = static_cast<std::uint8_t>(countLow_ >> (8 * i));
        lengthBytes[4 + i] = static_cast<std::uint8_t>(countHigh_ >> (8 * i));
    }
    const std::size_t buffered = (countLow_ >> 3) & 0x3F;
    // Fills the block up to byte 56, leaving 8 for the length. With 10 bytes buffered it adds 46;
    // with 60 there is no room left, so it adds 60 and runs into a further block.
    const std::size_t padding = buffered < 56 ? 56 - buffered : 120 - buffered;
    static const std::uint8_t kPadding[64] = {0x80};
    Update(kPadding, padding);
    Update(lengthBytes, sizeof lengthBytes);
    // The digest starts with state words 0 and 1 in little-endian byte order.
    return static_cast<std::uint64_t>(ByteSwap(state_[0])) << 32 | ByteSwap(state_[1]);
}

void Md5::UpdatePath(const char* path)
{
    if (!path || !*path)
        return;
    // Normalised in chunks, so a path of any length needs no heap.
    char chunk[1023];
    std::size_t used = 0;
    // Kept outside the chunk handling, so a run of separators that crosses a flush still collapses
    // to one.
    bool afterSeparator = false;
    for (const char* cursor = path;; ++cursor)
    {
        const char byte = NormalisedPathByte(*cursor);
        const bool separator = byte == '/';
        // Only the first separator of a run is kept: "Data//Map" is hashed as "data/map".
        if (!(separator && afterSeparator))
        {
            if (used == sizeof chunk)
            {
                Update(chunk, used);
                used = 0;
            }
            chunk[used++] = byte;
        }
        afterSeparator = separator;
        // Tested after the byte is stored, so the terminating NUL is part of the hash.
        if (byte == '\0')
            break;
    }
    Update(chunk, used);
}
