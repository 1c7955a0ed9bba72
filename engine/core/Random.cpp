/*
 * Produces 32-bit pseudo-random numbers from a small state and derives bounded integers and
 * doubles from them. Both ways of seeding set the parameters, fill the four status words and end
 * in FinishSeeding. A draw advances the state with NextState and then reads it through Temper,
 * which changes nothing, so one draw is one transition. The arithmetic is unsigned and wraps
 * modulo 2^32; the sequence of a seed depends on that and on the exact order of the steps.
 */
#include "core/Random.h"

#include <algorithm>

namespace
{
    constexpr std::uint32_t kMat1 = 0x8F7011EE;
    constexpr std::uint32_t kMat2 = 0xFC78FF1F;
    constexpr std::uint32_t kTmat = 0x3793FDFF;

    constexpr int kShift0 = 1;
    constexpr int kShift1 = 10;
    constexpr int kShift8 = 8;
    // The top bit of status[0] takes no part in a transition, so the test for a zero state must
    // ignore it too.
    constexpr std::uint32_t kMask = 0x7FFFFFFF;
    constexpr std::uint32_t kMixingSteps = 8;
    constexpr int kWarmUpSteps = 8;

    // All ones when the lowest bit is set, else zero.
    constexpr std::uint32_t LowBitMask(std::uint32_t value)
    {
        // 0 - 1 wraps to 0xFFFFFFFF, so a caller can apply a constant conditionally with & instead
        // of a branch.
        return 0u - (value & 1u);
    }

    // The two mixing functions of the seeding from an array.
    constexpr std::uint32_t MixAdding(std::uint32_t x)
    {
        return (x ^ (x >> 27)) * 1664525u;
    }

    constexpr std::uint32_t MixXoring(std::uint32_t x)
    {
        return (x ^ (x >> 27)) * 1566083941u;
    }
}

Random::Random() : Random(kDefaultSeed)
{
}

Random::Random(std::uint32_t seed)
{
    Seed(seed);
}

void Random::SetParameters()
{
    state_.mat1 = kMat1;
    state_.mat2 = kMat2;
    state_.tmat = kTmat;
}

void Random::Seed(std::uint32_t seed)
{
    SetParameters();
    std::uint32_t* status = state_.status;
    status[0] = seed;
    status[1] = kMat1;
    status[2] = kMat2;
    status[3] = kTmat;
    for (std::uint32_t i = 1; i < kMixingSteps; ++i)
    {
        // The index runs round the four words: i = 1 to 7 updates words 1, 2, 3, 0, 1, 2, 3, each
        // from its already updated predecessor.
        const std::uint32_t previous = status[(i - 1) & 3];
        status[i & 3] ^= i + 1812433253u * (previous ^ (previous >> 30));
    }
    FinishSeeding();
}

void Random::SeedFromArray(const std::uint32_t* keys, std::uint32_t count)
{
    if (keys == nullptr)
        count = 0;
    SetParameters();
    std::uint32_t* status = state_.status;
    status[0] = 0;
    status[1] = kMat1;
    status[2] = kMat2;
    status[3] = kTmat;

    // One adding round per key plus one, at least kMixingSteps; the rounds
    // after the keys mix in their position only.
    const std::uint64_t rounds = std::max<std::uint64_t>(std::uint64_t{count} + 1, kMixingSteps);
    std::uint32_t mixed = MixAdding(status[0] ^ status[1] ^ status[3]);
    status[1] += mixed;
    // Adding the count tells the list {5} from {5, 0}, whose rounds would otherwise add the same
    // values.
    mixed += count;
    status[2] += mixed;
    status[0] = mixed;
    std::uint32_t i = 1;
    for (std::uint64_t round = 1; round < rounds; ++round)
    {
        mixed = MixAdding(status[i] ^ status[(i + 1) & 3] ^ status[(i + 3) & 3]);
        status[(i + 1) & 3] += mixed;
        mixed += i;
        // With 3 keys there are 8 rounds: rounds 1 to 3 add keys[0] to keys[2], rounds 4 to 7 add
        // i alone.
        if (round <= count)
            mixed += keys[round - 1];
        status[(i + 2) & 3] += mixed;
        status[i] = mixed;
        i = (i + 1) & 3;
    }
    // i goes on from where the loop above left it: 0 after 8 rounds, 1 after 9.
    for (int word = 0; word < 4; ++word)
    {
        mixed = MixXoring(status[i] + status[(i + 1) & 3] + status[(i + 3) & 3]);
        status[(i + 1) & 3] ^= mixed;
        mixed -= i;
        status[(i + 2) & 3] ^= mixed;
        status[i] = mixed;
        i = (i + 1) & 3;
    }
    FinishSeeding();
}

void Random::FinishSeeding()
{
    std::uint32_t* status = state_.status;
    // An all-zero state would stay zero for ever.
    if ((status[0] & kMask) == 0 && status[1] == 0 && status[2] == 0 && status[3] == 0)
    {
        status[0] = 'T';
        status[1] = 'I';
        status[2] = 'N';
        status[3] = 'Y';
    }

    for (int i = 0; i < kWarmUpSteps; ++i)
        NextState();
}

void Random::NextState()
{
    std::uint32_t* status = state_.status;
    std::uint32_t y = status[3];
    std::uint32_t x = (status[0] & kMask) ^ status[1] ^ status[2];
    x ^= x << kShift0;
    y ^= (y >> kShift0) ^ x;
    // The words move down before the masks are applied, since both masks depend on the new y.
    status[0] = status[1];
    status[1] = status[2];
    status[2] = x ^ (y << kShift1);
    status[3] = y;
    status[1] ^= LowBitMask(y) & state_.mat1;
    status[2] ^= LowBitMask(y) & state_.mat2;
}

std::uint32_t Random::Temper() const
{
    const std::uint32_t* status = state_.status;
    std::uint32_t t0 = status[3];
    const std::uint32_t t1 = status[0] + (status[2] >> kShift8);
    t0 ^= t1;
    t0 ^= LowBitMask(t1) & state_.tmat;
    return t0;
}

std::uint32_t Random::NextU32()
{
    NextState();
    return Temper();
}

std::uint32_t Random::NextBelow(std::uint32_t n)
{
    if (n == 0)
        return 0;
    return NextU32() % n;
}

std::uint32_t Random::NextInRange(std::uint32_t a, std::uint32_t b)
{
    if (b <= a)
        return a;
    // For a = 5 and b = 8 the remainder is 0 to 2, so the result is 5 to 7.
    return a + NextU32() % (b - a);
}

double Random::ToUnitInterval(std::uint32_t bits)
{
    // A double holds 32 bits and this power of two exactly, so the largest input gives 1 - 2^-32
    // and never rounds up to 1.
    constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
    return static_cast<double>(bits) * kTwoToMinus32;
}

double Random::NextFloat()
{
    return ToUnitInterval(NextU32());
}

double Random::NextFloatScaled(double x)
{
    return NextFloat() * x;
}

double Random::NextFloatInRange(double a, double b)
{
    return a + NextFloat() * (b - a);
}
