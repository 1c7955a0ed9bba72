#pragma once

#include <cstdint>

// The engine's pseudo-random generator: TinyMT32 with one fixed parameter
// set, so that a seed gives the same sequence on every platform. Each
// instance owns its state; generators do not affect each other.
class Random
{
public:
    static constexpr std::uint32_t kDefaultSeed = 0xDEADBEEF;

    Random();
    explicit Random(std::uint32_t seed);

    // Restarts the sequence of the seed.
    void Seed(std::uint32_t seed);
    // Starts the sequence of a list of seed words, every word counting; a
    // null list is taken as empty.
    void SeedFromArray(const std::uint32_t* keys, std::uint32_t count);

    std::uint32_t NextU32();
    // A value below n; 0 for n = 0, without drawing.
    std::uint32_t NextBelow(std::uint32_t n);
    // A value in [a, b); a for an empty range (b <= a), without drawing.
    std::uint32_t NextInRange(std::uint32_t a, std::uint32_t b);

    // In [0, 1) as a double. Narrowing the result to float can give 1.0 for
    // the largest outputs; keep the double where the bound must hold.
    double NextFloat();
    double NextFloatScaled(double x);
    double NextFloatInRange(double a, double b);

    // The 32-bit output scaled by 2^-32, as NextFloat does.
    static double ToUnitInterval(std::uint32_t bits);

private:
    struct State
    {
        std::uint32_t status[4];
        std::uint32_t mat1;
        std::uint32_t mat2;
        std::uint32_t tmat;
    };

    void SetParameters();
    // Replaces a state that would stay zero for ever, then runs the first
    // transitions, as both seedings end.
    void FinishSeeding();
    void NextState();
    std::uint32_t Temper() const;

    State state_;
};
