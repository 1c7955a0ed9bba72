#include "vfs/ZlibWrapper.h"

namespace
{
constexpr std::uint8_t kDeflateMethod = 8;
// A window of 2^(8 + 7) bytes, the largest deflate has.
constexpr std::uint8_t kLargestWindowInfo = 7;
constexpr std::uint8_t kPresetDictionaryFlag = 0x20;
} // namespace

ZlibWrapper::Step ZlibWrapper::TakeHeader(std::uint8_t*& next, std::uint32_t& available)
{
    // Gathered across calls: the header may arrive a byte at a time.
    while (gathered_ < kHeaderBytes && available != 0)
    {
        bytes_[gathered_++] = *next++;
        --available;
    }
    if (gathered_ < kHeaderBytes)
        return Step::NeedsInput;
    gathered_ = 0;
    const std::uint8_t method = bytes_[0];
    const std::uint8_t flags = bytes_[1];
    const bool checked = (method * 256u + flags) % 31u == 0;
    const bool deflate = (method & 0x0F) == kDeflateMethod && (method >> 4) <= kLargestWindowInfo;
    return checked && deflate && (flags & kPresetDictionaryFlag) == 0 ? Step::Done : Step::Bad;
}
