/*
 * Computes a SHA-1 digest from bytes gathered in a 64-byte block. Input compresses the block into
 * hash_ whenever it fills, and the first Result pads the remainder, adds the length and marks the
 * digest computed. Later Results return the same words, but further bytes set corrupted_, and only
 * Reset makes the object usable again.
 */
#include "core/Sha1Context.h"

#include <cstring>

namespace
{
    // bits must be 1 to 31, because a shift by 32 is undefined.
    std::uint32_t RotateLeft(std::uint32_t value, int bits)
    {
        return (value << bits) | (value >> (32 - bits));
    }

    void StoreBigEndian(std::uint8_t* bytes, std::uint32_t value)
    {
        bytes[0] = static_cast<std::uint8_t>(value >> 24);
        bytes[1] = static_cast<std::uint8_t>(value >> 16);
        bytes[2] = static_cast<std::uint8_t>(value >> 8);
        bytes[3] = static_cast<std::uint8_t>(value);
    }
}

void Sha1Context::Reset()
{
    hash_[0] = 0x67452301u;
    hash_[1] = 0xEFCDAB89u;
    hash_[2] = 0x98BADCFEu;
    hash_[3] = 0x10325476u;
    hash_[4] = 0xC3D2E1F0u;
    lengthLow_ = 0;
    lengthHigh_ = 0;
    std::memset(block_, 0, sizeof block_);
    blockIndex_ = 0;
    computed_ = false;
    corrupted_ = false;
}

void Sha1Context::Input(const std::uint8_t* bytes, std::size_t length)
{
    // Empty input returns before the state check, so it does no harm even after Result.
    if (length == 0)
        return;
    if (computed_ || corrupted_)
    {
        corrupted_ = true;
        return;
    }
    for (std::size_t index = 0; index < length && !corrupted_; ++index)
    {
        block_[blockIndex_++] = bytes[index];
        lengthLow_ += 8;
        // The length is counted in bits; the low word wraps to 0 after 512 MiB and carries into
        // the high word.
        if (lengthLow_ == 0 && ++lengthHigh_ == 0)
            corrupted_ = true;
        if (blockIndex_ == 64)
            ProcessBlock();
    }
}

Sha1Context& Sha1Context::operator<<(const char* text)
{
    while (*text)
        Input(static_cast<std::uint8_t>(*text++));
    return *this;
}

Sha1Context& Sha1Context::operator<<(std::uint8_t byte)
{
    Input(byte);
    return *this;
}

bool Sha1Context::Result(std::uint32_t* words)
{
    if (corrupted_)
        return false;
    if (!computed_)
        Finish();
    // Copies five words in host byte order, so words needs room for 20 bytes.
    std::memcpy(words, hash_, sizeof hash_);
    return true;
}

void Sha1Context::Finish()
{
    // There is room for this byte, as Input never leaves a full block behind.
    block_[blockIndex_++] = 0x80;
    // The last 8 bytes are kept for the length. With 55 bytes pending the marker brings the index
    // to 56 and one block is enough; with 56 it becomes 57, so this block is zero-filled and
    // processed and the length goes into another.
    if (blockIndex_ > 56)
    {
        std::memset(block_ + blockIndex_, 0, static_cast<std::size_t>(64 - blockIndex_));
        ProcessBlock();
    }
    std::memset(block_ + blockIndex_, 0, static_cast<std::size_t>(56 - blockIndex_));
    StoreBigEndian(block_ + 56, lengthHigh_);
    StoreBigEndian(block_ + 60, lengthLow_);
    ProcessBlock();
    computed_ = true;
}

void Sha1Context::ProcessBlock()
{
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = (std::uint32_t{block_[t * 4]} << 24) | (std::uint32_t{block_[t * 4 + 1]} << 16) |
               (std::uint32_t{block_[t * 4 + 2]} << 8) | std::uint32_t{block_[t * 4 + 3]};
    // Stretches the 16 message words to 80, one for each round below.
    for (int t = 16; t < 80; ++t)
        w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = hash_[0], b = hash_[1], c = hash_[2], d = hash_[3], e = hash_[4];
    for (int t = 0; t < 80; ++t)
    {
        std::uint32_t f;
        std::uint32_t k;
        if (t < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (t < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (t < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t next = RotateLeft(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    // The rounds' result is added to the previous hash, which chains the blocks together.
    hash_[0] += a;
    hash_[1] += b;
    hash_[2] += c;
    hash_[3] += d;
    hash_[4] += e;
    blockIndex_ = 0;
}
