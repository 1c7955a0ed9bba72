#include "VideoRenderer/TheoraFileCheck.h"

#include "VideoRenderer/TheoraDecoder.h"

#include "core/Stream.h"

#include <cstdint>
#include <vector>

namespace
{
// The headers lie in the first few pages: small reads suffice.
constexpr std::uint32_t kCheckChunk = 16384;
} // namespace

std::string TheoraFileCheck::FindFault(Stream& stream)
{
    std::vector<std::uint8_t> chunk(kCheckChunk);
    TheoraDecoder decoder;
    bool readFailed = false;
    const bool opened = decoder.Open([&]() -> std::int64_t {
        const std::uint32_t got = stream.Read(chunk.data(), kCheckChunk);
        if (got == 0 && !stream.IsOk())
            readFailed = true;
        if (got == 0 || !decoder.Write(chunk.data(), got))
            return readFailed ? -1 : 0;
        return got;
    });
    if (readFailed)
        return "it cannot be read";
    if (!opened)
        return "its Ogg headers are cut off or damaged";
    if (!decoder.HasVideo() && !decoder.HasAudio())
        return "it is cut off or no Ogg Theora file";
    if (!decoder.HasVideo())
        return "it holds no Theora picture stream";
    return {};
}
