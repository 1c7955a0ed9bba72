#pragma once

#include <cstddef>
#include <cstdint>

// MD5 digest (RFC 1321), kept only as far as the engine's 64-bit asset
// identifiers need it: the first 8 digest bytes.
class Md5
{
public:
    Md5() { Init(); }

    void Init();
    void Update(const void* data, std::size_t length);
    void Transform(const std::uint8_t* block);
    // Pads, then returns the first 8 digest bytes read big-endian.
    std::uint64_t FinalId();
    // Feeds the path lowercased in A-Z, with every run of '/' and '\' turned
    // into one '/', and its terminating NUL; nothing for null or "".
    void UpdatePath(const char* path);

private:
    std::uint32_t state_[4];
    std::uint32_t countLow_;
    std::uint32_t countHigh_;
    std::uint8_t buffer_[64];
};
