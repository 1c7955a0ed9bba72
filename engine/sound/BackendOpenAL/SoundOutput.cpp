/*
 * Holds the process-wide choice of sound output behind a mutex and turns a choice into an opened
 * sink. Callers get a copy of the stored choice, so a later SetSoundOutput does not change what
 * they hold.
 */
#include "sound/BackendOpenAL/SoundOutput.h"

#include "sound/BackendOpenAL/MemorySoundSink.h"
#include "sound/BackendOpenAL/NullSoundSink.h"
#include "sound/BackendOpenAL/SoundCardSink.h"
#include "sound/BackendOpenAL/WavFileSoundSink.h"

#include <mutex>

namespace
{
    std::mutex choiceLock;

    // The static is built on first use, so it exists whenever it is asked for. Both callers hold
    // choiceLock while they use the reference.
    SoundOutputChoice& StoredChoice()
    {
        static SoundOutputChoice choice;
        return choice;
    }
}

void SetSoundOutput(const SoundOutputChoice& choice)
{
    std::lock_guard<std::mutex> guard(choiceLock);
    StoredChoice() = choice;
}

SoundOutputChoice GetSoundOutput()
{
    std::lock_guard<std::mutex> guard(choiceLock);
    return StoredChoice();
}

std::unique_ptr<SoundSink> MakeSoundSink(const SoundOutputChoice& choice, std::uint32_t sampleRate,
                                         std::uint32_t channels, const SoundClock& clock)
{
    switch (choice.kind)
    {
    case SoundOutputKind::SoundCard:
    {
        auto card = std::make_unique<SoundCardSink>(sampleRate, channels);
        if (card->Open())
            return card;
        // A missing sound card is not an error: the null sink takes over and needs only the rate
        // and the clock.
        return std::make_unique<NullSoundSink>(sampleRate, clock);
    }
    case SoundOutputKind::Null:
        return std::make_unique<NullSoundSink>(sampleRate, clock);
    case SoundOutputKind::Memory:
        if (!choice.capture)
            return nullptr;
        return std::make_unique<MemorySoundSink>(choice.capture, sampleRate, channels, choice.framesPerStep);
    case SoundOutputKind::WavFile:
    {
        auto file = std::make_unique<WavFileSoundSink>(sampleRate, channels, choice.framesPerStep);
        if (file->Open(choice.wavPath.CStr()))
            return file;
        // A file that cannot be opened has no such substitute, and device creation fails.
        return nullptr;
    }
    }
    // Reached only by a kind outside the enumeration.
    return nullptr;
}
