#pragma once

#include <cstdint>

class Stream;

// The format and the sample data of a RIFF/WAVE file, for integer PCM of 8
// or 16 bits.
struct WavHeader
{
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bits = 0;
    std::uint64_t dataStart = 0;
    // The whole frames of the "data" chunk that the stream really holds.
    std::uint32_t frames = 0;
};

// Reads the chunks from the stream's position until both "fmt " and "data"
// were seen, in either order; chunks of odd size are followed by a pad
// byte. False for a failed read, a wrong identifier, a format other than
// integer PCM of 8 or 16 bits, no channels, a rate of 0 or a missing chunk.
bool ReadWavHeader(Stream& stream, WavHeader& header);
