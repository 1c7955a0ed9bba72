#pragma once

#include <cstdint>

class Stream;

// Total samples of the MP3 files measured so far in this run, keyed by the
// identifier of their path, so that no file is scanned twice. A length of 0
// is kept like any other. Used on the sound thread only.

// The known length; otherwise, with a stream, the scanned one (stored);
// otherwise 0.
std::uint32_t GetMp3TotalSamples(std::uint64_t identifier, Stream* stream);
// Keeps the first length stored for an identifier.
void StoreMp3TotalSamples(std::uint64_t identifier, std::uint32_t samples);
