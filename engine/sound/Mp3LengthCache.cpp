/*
 * Remembers MP3 lengths in one map for the whole run, filled by scans on demand and by lengths
 * stored directly.
 */
#include "sound/Mp3LengthCache.h"

#include "sound/Mp3FrameScan.h"

#include <map>

namespace
{
    std::map<std::uint64_t, std::uint32_t>& Lengths()
    {
        static std::map<std::uint64_t, std::uint32_t> lengths;
        return lengths;
    }
}

std::uint32_t GetMp3TotalSamples(std::uint64_t identifier, Stream* stream)
{
    auto& lengths = Lengths();
    const auto found = lengths.find(identifier);
    if (found != lengths.end())
        return found->second;
    // Nothing is stored here, so a later call that brings a stream can still scan the file.
    if (stream == nullptr)
        return 0;
    const std::uint32_t samples = ScanMp3TotalSamples(*stream);
    lengths.emplace(identifier, samples);
    return samples;
}

void StoreMp3TotalSamples(std::uint64_t identifier, std::uint32_t samples)
{
    Lengths().emplace(identifier, samples);
}
