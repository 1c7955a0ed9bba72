/*
 * Reads a record count and then the records through a cursor, keeping the two times and stepping
 * over the text.
 */
#include "game/app/SubtitleTimingFile.h"

#include "game/interface/ByteCursor.h"

namespace
{
    // Two times and the text length.
    constexpr std::size_t kSmallestTimingRecord = 8 + 8 + 4;
}

bool SubtitleTimingFile::Read(const std::uint8_t* data, std::size_t size, std::vector<SubtitleTiming>& timings)
{
    timings.clear();
    ByteCursor cursor(data, size);
    std::uint32_t count = 0;
    // Tested before the resize, so a false count cannot ask for a huge allocation: 100 bytes left
    // allow at most 5 records of 20.
    if (!cursor.ReadU32(count) || count > cursor.Left() / kSmallestTimingRecord)
        return false;
    timings.resize(count);
    for (SubtitleTiming& timing : timings)
    {
        std::uint32_t textLength = 0;
        const std::uint8_t* text = nullptr;
        if (!cursor.ReadF64(timing.start) || !cursor.ReadF64(timing.end) || !cursor.ReadU32(textLength) ||
            !cursor.Take(textLength, text))
        {
            timings.clear();
            return false;
        }
    }
    return true;
}
