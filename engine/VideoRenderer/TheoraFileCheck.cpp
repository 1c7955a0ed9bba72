/*
 * Feeds the stream chunk by chunk to a temporary decoder until its headers are read, then turns
 * the outcome into a reason text.
 */
#include "VideoRenderer/TheoraFileCheck.h"

#include "VideoRenderer/TheoraDecoder.h"

#include "core/Stream.h"

#include <algorithm>
#include <vector>

std::string TheoraFileCheck::FindFault(Stream& stream, std::uint32_t chunkSize)
{
    std::vector<std::uint8_t> chunk(chunkSize);
    TheoraDecoder decoder;
    bool readFailed = false;
    const bool opened = decoder.Open([&]() -> std::int64_t {
        // As the player reads: a whole chunk, or what is left of the file.
        const std::uint64_t left = stream.Size() - std::min(stream.Tell(), stream.Size());
        const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSize, left));
        if (wanted == 0)
            return 0;
        const std::uint32_t got = stream.Read(chunk.data(), wanted);
        // At least one byte was left and asked for, so zero here means a failed read, not the end.
        if (got == 0)
        {
            readFailed = true;
            return -1;
        }
        return decoder.Write(chunk.data(), got) ? got : 0;
    });
    if (opened && decoder.HasVideo())
        return {};
    // Tested before opened, or a read error that makes Open fail would be reported as damaged
    // headers.
    if (readFailed)
        return "it cannot be read";
    if (!opened)
        return "its Ogg headers are cut off or damaged";
    if (!decoder.HasAudio())
        return "it is cut off or no Ogg Theora file";
    return "it holds no Theora picture stream";
}
