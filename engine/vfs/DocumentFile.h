#pragma once

#include "core/MemoryStream.h"
#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ResourceManager;

// A data document's file as the game takes it: whole or not at all. Every
// node of a copy is read once before a reader sees it, so no reader keeps
// half of a file that is cut off or damaged on the way. A pack entry whose
// copy is refused gives way to the file it shadows, the game's own, and
// each refused copy is named once (see ShadowedFile).
namespace DocumentFile
{
// "<kind> [<name>] refused: <why>".
std::string RefusalLine(const char* kind, const char* name, const std::string& why);

// A reader's own refusal of bytes that read whole (a count past its
// bound, say); empty when it takes them. The stream stands at its start.
using Check = std::function<std::string(MemoryStream& bytes)>;

// Why the bytes are no whole document of the form (PT_BML or PT_TML;
// PT_UNKNOWN: the form their first bytes say); empty when they are one.
std::string FindFault(const void* data, std::size_t size, std::int32_t form);

// The bytes of the document the path names (normalised for the reads,
// named as given) that read whole and pass the check, the stream at its
// start; null when the path names no file or every copy of it is
// refused.
std::unique_ptr<MemoryStream> Read(ResourceManager& files, const String& path, const char* kind, std::int32_t form,
                                   const Check& check = {});
} // namespace DocumentFile
