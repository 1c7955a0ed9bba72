#include "sound/BackendOpenAL/NullSoundSink.h"

#include "sound/SoundClock.h"

NullSoundSink::NullSoundSink(std::uint32_t sampleRate, const SoundClock& clock)
    : sampleRate_(sampleRate), clock_(clock), startCounter_(clock.Now())
{
}

std::uint32_t NullSoundSink::GetRoom()
{
    const std::uint64_t now = clock_.Now();
    const std::uint64_t frequency = clock_.TicksPerSecond();
    if (frequency == 0 || now <= startCounter_)
        return 0;
    // Counted from the start, so the parts of a frame between two calls add
    // up; split so that long runs cannot overflow the product.
    const std::uint64_t elapsed = now - startCounter_;
    const std::uint64_t played = elapsed / frequency * sampleRate_ + elapsed % frequency * sampleRate_ / frequency;
    std::uint64_t due = played > framesTaken_ ? played - framesTaken_ : 0;
    // A stalled sound thread catches up by a tenth of a second at most and
    // drops the rest.
    const std::uint64_t limit = sampleRate_ / 10;
    if (due > limit)
    {
        framesTaken_ += due - limit;
        due = limit;
    }
    framesTaken_ += due;
    return static_cast<std::uint32_t>(due);
}
