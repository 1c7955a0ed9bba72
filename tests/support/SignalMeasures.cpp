/*
 * Makes test tones and measures sound as floats: ChannelOf picks one channel out of interleaved
 * frames, and the other measures take such a list of samples.
 */
#include "support/SignalMeasures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<std::int16_t> MakeTone(double frequency, std::uint32_t rate, std::uint32_t frames, double amplitude)
{
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * frequency * i / rate;
        // An amplitude of 1 peaks at 32767; a larger one would leave the 16-bit range.
        samples[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase)));
    }
    return samples;
}

std::vector<float> ChannelOf(const std::vector<float>& interleaved, std::uint32_t channels, std::uint32_t channel,
                             std::size_t first, std::size_t count)
{
    std::vector<float> samples;
    const std::size_t frames = interleaved.size() / channels;
    // Comparing the difference avoids first + count, which would wrap with the default count of
    // SIZE_MAX.
    for (std::size_t frame = first; frame < frames && frame - first < count; ++frame)
        samples.push_back(interleaved[frame * channels + channel]);
    return samples;
}

float PeakOf(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

double EnergyOf(const std::vector<float>& samples)
{
    double energy = 0.0;
    for (float sample : samples)
        energy += static_cast<double>(sample) * sample;
    return energy;
}

double FrequencyOf(const std::vector<float>& samples, std::uint32_t rate)
{
    std::size_t firstRise = 0;
    std::size_t lastRise = 0;
    int rises = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        // A sample of exactly zero counts as risen, so a crossing that lands on it is counted
        // once.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            if (rises == 0)
                firstRise = i;
            lastRise = i;
            ++rises;
        }
    }
    if (rises < 2)
        return 0.0;
    // Whole periods between the first and last rise: rises at 10, 58 and 106 at 48000 Hz give 2 *
    // 48000 / 96 = 1000 Hz.
    return (rises - 1) * static_cast<double>(rate) / static_cast<double>(lastRise - firstRise);
}
