/*
 * Measures an MPEG audio stream in samples and maps samples to byte offsets. Both the length scan
 * and the table builder first turn away streams that cannot be read synchronously, then guard the
 * position and pull frames from an Mp3FrameWalker until it reports an end. The scan tries the
 * cheaper "Xing" count before walking. The finished table is searched by FindMp3SeekEntry without
 * touching the stream again.
 */
#include "sound/Mp3FrameScan.h"

#include "sound/Mp3FrameWalker.h"
#include "sound/Mp3LengthCache.h"
#include "sound/XingHeader.h"

#include "core/Stream.h"

#include <algorithm>
#include <limits>

namespace
{
    constexpr std::uint32_t kXingProbeSize = 2048;
    constexpr std::size_t kReservedEntries = 128;

    bool IsReadable(const Stream& stream)
    {
        return !stream.IsClosed() && (stream.GetOpenMode() & AM_ASYNC) == 0;
    }

    // Puts the stream back where it was, however the walk ended.
    class PositionGuard
    {
    public:
        explicit PositionGuard(Stream& stream) : stream_(stream), position_(stream.Tell()) {}
        ~PositionGuard() { stream_.Seek(position_); }
        PositionGuard(const PositionGuard&) = delete;
        PositionGuard& operator=(const PositionGuard&) = delete;

    private:
        Stream& stream_;
        std::uint64_t position_;
    };

    std::uint32_t AddSamples(std::uint32_t total, std::uint32_t samples)
    {
        // Stops at the 32-bit limit instead of wrapping, so running totals never fall and the seek
        // table stays in ascending order.
        return total > std::numeric_limits<std::uint32_t>::max() - samples ? std::numeric_limits<std::uint32_t>::max()
                                                                           : total + samples;
    }

    std::uint32_t XingTotal(Stream& stream)
    {
        std::uint8_t probe[kXingProbeSize];
        const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(stream.Size(), kXingProbeSize));
        if (length == 0 || !stream.Seek(0) || stream.Read(probe, length) != length)
            return 0;
        return GetXingTotalSamples(probe, length);
    }
}

std::uint32_t ScanMp3TotalSamples(Stream& stream)
{
    if (!IsReadable(stream))
        return 0;
    // Must come before the first seek, since the guard restores the position it saw when it was
    // made.
    PositionGuard keep(stream);
    if (const std::uint32_t fromXing = XingTotal(stream))
        return fromXing;
    Mp3FrameWalker walker(stream);
    std::uint32_t total = 0;
    for (;;)
    {
        switch (walker.Next())
        {
        case Mp3FrameWalker::Step::kFrame: total = AddSamples(total, walker.Header().samplesPerFrame); break;
        case Mp3FrameWalker::Step::kEnd: return total;
        // A partial total would pass for a real length, so it is thrown away.
        case Mp3FrameWalker::Step::kUncountable: return 0;
        }
    }
}

std::vector<Mp3SeekEntry> BuildMp3SeekTable(std::uint64_t identifier, Stream& stream, std::uint32_t framesPerEntry,
                                            std::uint32_t* totalSamples)
{
    std::vector<Mp3SeekEntry> table;
    if (!IsReadable(stream))
        return table;
    table.reserve(kReservedEntries);
    PositionGuard keep(stream);
    Mp3FrameWalker walker(stream);
    std::uint32_t total = 0;
    std::uint32_t sinceEntry = 0;
    for (;;)
    {
        const Mp3FrameWalker::Step step = walker.Next();
        if (step == Mp3FrameWalker::Step::kUncountable)
            return {};
        if (step == Mp3FrameWalker::Step::kEnd)
            break;
        // The first frame always starts an entry; after it every
        // framesPerEntry-th frame, counting the first as one.
        if (table.empty() || ++sinceEntry >= framesPerEntry)
        {
            // The entry holds the total before this frame is added, which is the number of its
            // first sample. With framesPerEntry 8 the entries fall on frames 0, 7, 15 and 23; at
            // 1152 samples per frame the second one has sample 7 * 1152 = 8064.
            table.push_back({walker.Offset(), total});
            sinceEntry = table.size() == 1 ? 1 : 0;
        }
        total = AddSamples(total, walker.Header().samplesPerFrame);
    }
    if (totalSamples)
        *totalSamples = total;
    StoreMp3TotalSamples(identifier, total);
    return table;
}

Mp3SeekEntry FindMp3SeekEntry(const std::vector<Mp3SeekEntry>& table, std::uint32_t sample)
{
    if (table.empty())
        return {};
    // Finds the first entry past the sample, so the one before it is the answer: with entries at
    // 0, 8064 and 17280, sample 10000 gives 8064, and so does 8064 itself.
    const auto after = std::upper_bound(table.begin(), table.end(), sample,
                                        [](std::uint32_t wanted, const Mp3SeekEntry& entry) { return wanted < entry.sample; });
    return after == table.begin() ? table.front() : *(after - 1);
}
