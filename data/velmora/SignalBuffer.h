#pragma once

#include "PcmSound.h"

#include <cstdint>
#include <vector>

// A mono signal built up from tones and noise, each under its own envelope,
// then turned into 16-bit samples. Everything is computed, nothing random:
// the same calls give the same samples on every run.
class SignalBuffer
{
public:
    enum class Wave
    {
        kSine,
        kSquare,
        kSaw,
    };

    // How a part starts and ends: a linear rise over attack seconds, then a
    // fall to silence at the part's end of the given steepness (0 holds the
    // level, for loops).
    struct Envelope
    {
        float attack = 0.0f;
        float decay = 1.0f;
    };

    SignalBuffer(std::uint32_t sampleRate, float seconds);

    // A tone gliding from startHz to endHz over [start, start + length)
    // seconds. Loops stay seamless when every frequency is a whole number of
    // cycles over the buffer.
    void AddTone(Wave wave, float startHz, float endHz, float amplitude, float start, float length,
                 Envelope envelope);
    // White noise through a one-pole low-pass; smoothing near 1 darkens it.
    void AddNoise(float amplitude, float smoothing, std::uint32_t seed, float start, float length,
                  Envelope envelope);

    // Scaled so that the loudest sample stands at peak of full scale.
    PcmSound ToPcm(float peak) const;

private:
    std::size_t FirstSample(float start) const;
    std::size_t SampleCount(float start, float length) const;
    static float EnvelopeAt(const Envelope& envelope, float time, float length);

    std::uint32_t sampleRate_;
    std::vector<float> signal_;
};
