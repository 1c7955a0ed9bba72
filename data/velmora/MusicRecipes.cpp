/*
 * Synthesises three looping tracks of four bars each by adding tones and noise to a buffer and
 * converting it to PCM at a common peak. Menu and Calm run through Pads and differ only in chords
 * and shimmer, while Battle lays out its own faster rhythm.
 */
#include "MusicRecipes.h"

#include "SignalBuffer.h"

#include <array>
#include <cstddef>

namespace
{
    using Wave = SignalBuffer::Wave;
    using Chord = std::array<float, 3>;

    constexpr float kMusicPeak = 0.8f;

    // Equal-tempered pitches of the chords, in Hz.
    constexpr Chord kAMinor{220.00f, 261.63f, 329.63f};
    constexpr Chord kFMajor{174.61f, 220.00f, 261.63f};
    constexpr Chord kCMajor{261.63f, 329.63f, 392.00f};
    constexpr Chord kGMajor{196.00f, 246.94f, 293.66f};
    constexpr Chord kDMinor{146.83f, 174.61f, 220.00f};
    constexpr Chord kBFlatMajor{233.08f, 293.66f, 349.23f};

    // Slow pads, one chord per bar, each over its root an octave down.
    PcmSound Pads(const std::array<Chord, 4>& chords, float barSeconds, float shimmer)
    {
        // Four bars of 4 seconds, as Menu and Calm ask for, make 16 seconds.
        SignalBuffer buffer(MusicRecipes::kSampleRate, barSeconds * static_cast<float>(chords.size()));
        for (std::size_t bar = 0; bar < chords.size(); ++bar)
        {
            const float start = barSeconds * static_cast<float>(bar);
            for (const float pitch : chords[bar])
            {
                buffer.AddTone(Wave::kSine, pitch, pitch, 0.3f, start, barSeconds, {barSeconds * 0.3f, 0.7f});
                // A second sine an octave above each pitch, with shimmer as its level: 0.05 in the
                // menu, 0.1 in calm flight.
                buffer.AddTone(Wave::kSine, pitch * 2.0f, pitch * 2.0f, shimmer, start, barSeconds,
                               {barSeconds * 0.5f, 1.0f});
            }
            // The bass takes the chord's first pitch, so each chord must list its root first. A
            // minor gives 110 Hz.
            const float root = chords[bar][0] * 0.5f;
            buffer.AddTone(Wave::kSaw, root, root, 0.12f, start, barSeconds, {0.2f, 0.5f});
        }
        return buffer.ToPcm(kMusicPeak);
    }
}

PcmSound MusicRecipes::Menu()
{
    return Pads({kAMinor, kFMajor, kCMajor, kGMajor}, 4.0f, 0.05f);
}

PcmSound MusicRecipes::Calm()
{
    return Pads({kDMinor, kBFlatMajor, kFMajor, kCMajor}, 4.0f, 0.1f);
}

PcmSound MusicRecipes::Battle()
{
    // Eighth notes of bass under the chords, a hat on every beat.
    constexpr float kEighth = 0.25f;
    constexpr std::array<Chord, 4> kChords{kAMinor, kAMinor, kFMajor, kGMajor};
    constexpr int kEighthsPerBar = 8;
    // Eight eighths of 0.25 seconds make a 2 second bar, 8 seconds in all.
    SignalBuffer buffer(kSampleRate, kEighth * kEighthsPerBar * static_cast<float>(kChords.size()));
    for (std::size_t bar = 0; bar < kChords.size(); ++bar)
    {
        const float barStart = kEighth * kEighthsPerBar * static_cast<float>(bar);
        // Two octaves below the root: 55 Hz for A minor.
        const float root = kChords[bar][0] * 0.25f;
        for (int eighth = 0; eighth < kEighthsPerBar; ++eighth)
        {
            const float start = barStart + kEighth * static_cast<float>(eighth);
            buffer.AddTone(Wave::kSaw, root, root, 0.5f, start, kEighth, {0.005f, 1.5f});
            // Even eighths are the beats, four to a bar. Bar and eighth give each hit its own
            // number, from 1000 to 1030.
            if (eighth % 2 == 0)
                buffer.AddNoise(0.25f, 0.1f, static_cast<std::uint32_t>(1000 + bar * 8 + eighth), start, 0.08f,
                                {0.001f, 3.0f});
        }
        // The chord is held through the whole bar, far quieter than the bass at 0.06 against 0.5.
        for (const float pitch : kChords[bar])
            buffer.AddTone(Wave::kSquare, pitch, pitch, 0.06f, barStart, kEighth * kEighthsPerBar, {0.05f, 1.0f});
    }
    return buffer.ToPcm(kMusicPeak);
}
