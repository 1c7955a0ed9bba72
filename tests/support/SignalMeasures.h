#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Measures of sampled sound that the tests of sound and of what plays it
// share.

// A sine tone of 16-bit mono samples.
std::vector<std::int16_t> MakeTone(double frequency, std::uint32_t rate, std::uint32_t frames, double amplitude);

// One channel of interleaved frames, from frame first on (count frames, or
// to the end).
std::vector<float> ChannelOf(const std::vector<float>& interleaved, std::uint32_t channels, std::uint32_t channel,
                             std::size_t first = 0, std::size_t count = SIZE_MAX);
float PeakOf(const std::vector<float>& samples);
double EnergyOf(const std::vector<float>& samples);
// From the rising zero crossings: the tone's frequency in Hz.
double FrequencyOf(const std::vector<float>& samples, std::uint32_t rate);
