#pragma once

#include <cstdint>
#include <vector>

class Stream;

// Where decoding can start near a sample: the byte offset of a frame header
// and the number of the first sample that frame holds.
struct Mp3SeekEntry
{
    std::uint64_t offset = 0;
    std::uint32_t sample = 0;

    bool operator==(const Mp3SeekEntry&) const = default;
};

// The samples of an MPEG audio stream: from the first frame's "Xing" header
// when it has a frame count, else by walking every frame. 0 for a closed or
// asynchronous stream and for a stream with a frame whose length cannot be
// known. The stream's position is kept.
std::uint32_t ScanMp3TotalSamples(Stream& stream);

// One entry for the first frame and one for every framesPerEntry-th frame
// after it, walking the whole stream. The total goes to totalSamples when
// given and to the length cache when the identifier is not known there yet.
// Empty, and nothing stored, for a closed or asynchronous stream and for one
// with a frame whose length cannot be known. The stream's position is kept.
std::vector<Mp3SeekEntry> BuildMp3SeekTable(std::uint64_t identifier, Stream& stream, std::uint32_t framesPerEntry,
                                            std::uint32_t* totalSamples);

// The entry to start from for a sample: the last one not after it, the
// first one for samples before it, {0, 0} for an empty table.
Mp3SeekEntry FindMp3SeekEntry(const std::vector<Mp3SeekEntry>& table, std::uint32_t sample);
