/*
 * Mixes parts in a float buffer and scales the result to 16-bit samples only at the end. AddTone
 * and AddNoise turn seconds into a range of samples clipped to the buffer and add to what is
 * there, so parts may overlap. Amplitudes count only relative to each other, since ToPcm scales by
 * the loudest sample of the whole mix.
 */
#include "SignalBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    float WaveAt(SignalBuffer::Wave wave, double phase)
    {
        // Only the fraction of the phase matters: 2.75 cycles give 0.75, where a saw stands at
        // 0.5.
        const double cycle = phase - std::floor(phase);
        switch (wave)
        {
        case SignalBuffer::Wave::kSquare: return cycle < 0.5 ? 1.0f : -1.0f;
        case SignalBuffer::Wave::kSaw: return static_cast<float>(2.0 * cycle - 1.0);
        case SignalBuffer::Wave::kSine: break;
        }
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
    }

    // A fixed xorshift sequence in -1..1.
    class NoiseSource
    {
    public:
        // Xorshift never leaves a state of 0, so seed 0 is replaced and sounds the same as seed 1.
        explicit NoiseSource(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}

        float Next()
        {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it.
            return static_cast<float>(state_) / 2147483648.0f - 1.0f;
        }

    private:
        std::uint32_t state_;
    };
}

SignalBuffer::SignalBuffer(std::uint32_t sampleRate, float seconds)
    : sampleRate_(sampleRate), signal_(static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)), 0.0f)
{
}

std::size_t SignalBuffer::FirstSample(float start) const
{
    // A negative start becomes 0, and one past the end gives the buffer's size, which leaves
    // SampleCount nothing to fill.
    return std::min(signal_.size(), static_cast<std::size_t>(std::max(0.0f, start) * static_cast<float>(sampleRate_)));
}

std::size_t SignalBuffer::SampleCount(float start, float length) const
{
    const std::size_t first = FirstSample(start);
    const auto wanted = static_cast<std::size_t>(std::max(0.0f, length) * static_cast<float>(sampleRate_));
    // FirstSample never exceeds the size, so this subtraction cannot wrap.
    return std::min(wanted, signal_.size() - first);
}

float SignalBuffer::EnvelopeAt(const Envelope& envelope, float time, float length)
{
    const float rise = envelope.attack > 0.0f ? std::min(1.0f, time / envelope.attack) : 1.0f;
    const float left = length > 0.0f ? std::max(0.0f, 1.0f - time / length) : 0.0f;
    // At half the length a decay of 2 leaves 0.25, while a decay of 0 leaves 1 throughout.
    return rise * std::pow(left, envelope.decay);
}

void SignalBuffer::AddTone(Wave wave, float startHz, float endHz, float amplitude, float start, float length,
                           Envelope envelope)
{
    const std::size_t first = FirstSample(start);
    const std::size_t count = SampleCount(start, length);
    const double rate = sampleRate_;
    double phase = 0.0;
    for (std::size_t index = 0; index < count; ++index)
    {
        const float time = static_cast<float>(static_cast<double>(index) / rate);
        // The glide reaches endHz on the last sample; a single sample would divide by zero.
        const float progress = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
        const float frequency = startHz + (endHz - startHz) * progress;
        signal_[first + index] += amplitude * EnvelopeAt(envelope, time, length) * WaveAt(wave, phase);
        // The phase is summed up step by step because the frequency changes. Multiplying frequency
        // by time would make a one-second glide from 100 to 200 Hz end at 300 Hz.
        phase += frequency / rate;
    }
}

void SignalBuffer::AddNoise(float amplitude, float smoothing, std::uint32_t seed, float start, float length,
                            Envelope envelope)
{
    const std::size_t first = FirstSample(start);
    const std::size_t count = SampleCount(start, length);
    NoiseSource noise(seed);
    float filtered = 0.0f;
    for (std::size_t index = 0; index < count; ++index)
    {
        const float time = static_cast<float>(index) / static_cast<float>(sampleRate_);
        // A smoothing of 0.9 takes a tenth of each new value and keeps the rest of the old one.
        filtered = smoothing * filtered + (1.0f - smoothing) * noise.Next();
        signal_[first + index] += amplitude * EnvelopeAt(envelope, time, length) * filtered;
    }
}

PcmSound SignalBuffer::ToPcm(float peak) const
{
    float loudest = 0.0f;
    for (const float value : signal_)
        loudest = std::max(loudest, std::fabs(value));
    // A silent buffer stays silent instead of dividing by zero.
    const float scale = loudest > 0.0f ? peak * 32767.0f / loudest : 0.0f;
    PcmSound sound;
    sound.sampleRate = sampleRate_;
    sound.channels = 1;
    sound.samples.reserve(signal_.size());
    for (const float value : signal_)
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(value * scale, -32767.0f, 32767.0f))));
    return sound;
}
