/*
 * Follows a single read from Start to its end. Status and byte count come from the stream, so a
 * stream can carry just one such read at a time.
 */
#include "sound/PendingRead.h"

#include "sound/SoundClock.h"

#include "core/Stream.h"

bool PendingRead::Start(Stream& stream, std::uint64_t position, void* buffer, std::uint32_t length)
{
    position_ = position;
    length_ = length;
    if (!stream.Seek(position))
    {
        progress_ = Progress::kFailed;
        return false;
    }
    if (length == 0)
    {
        progress_ = Progress::kDone;
        return true;
    }
    // A short count means the read is still under way on an asynchronous stream, but a failure on
    // any other.
    const std::uint32_t immediate = stream.Read(buffer, length);
    if (immediate == length)
        progress_ = Progress::kDone;
    else if (stream.GetOpenMode() & AM_ASYNC)
        progress_ = Progress::kRunning;
    else
        progress_ = Progress::kFailed;
    return progress_ != Progress::kFailed;
}

PendingRead::Progress PendingRead::Poll(Stream& stream)
{
    if (progress_ != Progress::kRunning)
        return progress_;
    if (!stream.IsOk())
        progress_ = Progress::kFailed;
    else if (stream.GetBytesTransferred() >= length_)
        progress_ = Progress::kDone;
    return progress_;
}

PendingRead::Progress PendingRead::Wait(Stream& stream, std::uint32_t pauseMilliseconds)
{
    // An idle or finished read ends the loop at once, since Poll returns its state unchanged.
    while (Poll(stream) == Progress::kRunning)
        GetSoundClock().Pause(pauseMilliseconds);
    return progress_;
}
