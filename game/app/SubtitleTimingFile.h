#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// When one subtitle line shows, in milliseconds into the dialog's video.
struct SubtitleTiming
{
    double start = 0.0;
    double end = 0.0;
};

// Reads a subtitle timing file ("Videos/Subtitles/<dialog>.rpf"): a line
// count N, then N records {start (64-bit float), end (64-bit float), text
// length T, T bytes of text nobody reads}, little-endian.
class SubtitleTimingFile
{
public:
    // Every record's times; false, with timings emptied, when the file is
    // shorter than it announces.
    static bool Read(const std::uint8_t* data, std::size_t size, std::vector<SubtitleTiming>& timings);
};
