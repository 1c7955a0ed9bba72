#pragma once

#include <cstdint>
#include <string>

class Stream;

// Whether a Theora video file opens as the stream's thread opens it: its
// Ogg headers read whole and a picture stream among them. Only the chunks
// that hold the headers at the file's start are read.
namespace TheoraFileCheck
{
// Why the file the stream reads from its start, in chunks of the size the
// player reads, is not played; empty when it opens. A damaged file may
// open or not by where its chunks end, so the check reads as the player
// does.
std::string FindFault(Stream& stream, std::uint32_t chunkSize);
} // namespace TheoraFileCheck
