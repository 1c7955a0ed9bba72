#pragma once

#include <cstdint>

// The C runtime's rand() of the platform the engine was designed on: a
// linear congruential generator whose outputs run from 0 to 32767. Data
// tuned against that range (random formulas, random block operations) draws
// from here, never from the host's rand(), whose range differs.
class RuntimeRandom
{
public:
    static constexpr std::uint32_t kMax = 32767;
    // The runtime starts as if seeded with 1.
    static constexpr std::uint32_t kDefaultSeed = 1;

    RuntimeRandom() = default;
    explicit RuntimeRandom(std::uint32_t seed) : state_(seed) {}

    void Seed(std::uint32_t seed) { state_ = seed; }
    // 0 .. kMax.
    std::uint32_t Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & kMax;
    }

private:
    std::uint32_t state_ = kDefaultSeed;
};

// The process-wide generator, as the runtime keeps one. Main thread only.
RuntimeRandom& GetRuntimeRandom();
