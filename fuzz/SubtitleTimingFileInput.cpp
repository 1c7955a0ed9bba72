#include "FuzzReaders.h"

#include "game/app/SubtitleTimingFile.h"

#include <vector>

namespace
{
// Reads the bytes as a subtitle timing file; the number of timings.
std::uint32_t ReadSubtitleTimingFile(const std::uint8_t* data, std::size_t size)
{
    std::vector<SubtitleTiming> timings;
    SubtitleTimingFile::Read(data, size, timings);
    return static_cast<std::uint32_t>(timings.size());
}

const FuzzReaderRegistration subtitleTimingFileRegistration("SubtitleTimingFile", ReadSubtitleTimingFile);
} // namespace
