#pragma once

#include <string>

class Stream;

// Whether a Theora video file opens as the stream's thread opens it: its
// Ogg headers read whole and a picture stream among them. Only the headers
// at the file's start are read.
namespace TheoraFileCheck
{
// Why the file the stream reads from its start is not played; empty when
// it opens.
std::string FindFault(Stream& stream);
} // namespace TheoraFileCheck
