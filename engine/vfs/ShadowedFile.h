#pragma once

#include "core/MemoryStream.h"
#include "core/String.h"

#include <functional>
#include <memory>
#include <string>

class ResourceManager;

// A file of the game that a mod's pack may stand in for, taken whole or not
// at all: a reader first says whether it takes the bytes. A pack's copy that
// it refuses gives way to the file the pack shadows, the game's own. Each
// refused copy is named once in one line on stderr and kept for the player
// to be told of (ResourceManager::TakeUnreadFiles): the kind of file, its
// path, the pack it came from and why. Any thread may read: the files are
// read on the calling thread.
namespace ShadowedFile
{
// Why the reader refuses the bytes; empty when it takes them. It may read
// the stream, which is put back at its start.
using FindFault = std::function<std::string(MemoryStream& bytes)>;

// What a copy that cannot be read whole, or is empty, is refused for.
constexpr const char* kUnreadable = "it is empty or cannot be read";

// "<kind> [<name>] refused: <why>".
std::string RefusalLine(const char* kind, const char* name, const std::string& why);

// For a file read as a stream, whose reader checks it as it opens it: names
// the pack's copy the reader refused, once, and says what the game does
// instead. True when the game has a file of its own to read in its place;
// else the line ends with withoutIt, when given.
bool ReportRefusedCopy(ResourceManager& files, const String& path, const String& pack, const char* kind,
                       const std::string& why, const std::string& withoutIt = {});
// Names the game's own file, read in place of a pack's refused copy, that
// the reader refused as well.
void ReportRefusedOwn(ResourceManager& files, const String& path, const char* kind, const std::string& why,
                      const std::string& withoutIt = {});

// The bytes of the file the path names (normalised for the reads, named as
// given) that the reader takes, the stream at its start: the pack's copy,
// or where that is refused the game's own; null when the path names no
// file or every copy of it is refused. withoutIt, when given, says in the
// line that refuses the last copy what the game does without the file.
std::unique_ptr<MemoryStream> Read(ResourceManager& files, const String& path, const char* kind,
                                   const FindFault& findFault, const std::string& withoutIt = {});
} // namespace ShadowedFile
