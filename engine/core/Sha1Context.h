#pragma once

#include <cstddef>
#include <cstdint>

// SHA-1 message digest (FIPS 180-1) over bytes fed piece by piece.
class Sha1Context
{
public:
    Sha1Context() { Reset(); }
    virtual ~Sha1Context() = default;

    void Reset();
    void Input(const std::uint8_t* bytes, std::size_t length);
    void Input(std::uint8_t byte) { Input(&byte, 1); }
    // The bytes of a NUL-terminated text, without the NUL.
    Sha1Context& operator<<(const char* text);
    Sha1Context& operator<<(std::uint8_t byte);
    // Finishes the digest once and copies H0..H4; false (copying nothing)
    // when input came after the digest was finished or the length overflowed.
    bool Result(std::uint32_t* words);

private:
    void ProcessBlock();
    void Finish();

    std::uint32_t hash_[5];
    std::uint32_t lengthLow_;
    std::uint32_t lengthHigh_;
    std::uint8_t block_[64];
    std::int32_t blockIndex_;
    bool computed_;
    bool corrupted_;
};
