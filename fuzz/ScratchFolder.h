#pragma once

#include "vfs/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Folders of the fuzz program's own, one per reader, under the temporary
// folder: made on first use and removed when the program ends. Readers that
// take their input by path find it there through a resource manager whose
// root is that folder.
namespace ScratchFolder
{
// The folder with a trailing '/'; empty when it cannot be made.
const std::string& Of(const char* reader);

// Writes the bytes as the file name of the reader's folder.
bool Write(const char* reader, const char* name, const void* data, std::size_t size);

// What the named file of the reader's folder holds; empty when it cannot be
// read.
std::string Contents(const char* reader, const char* name);

// The "system://" path of the named file of the reader's folder; empty when
// the folder cannot be made.
String SystemPath(const char* reader, const char* name);

// Writes the bytes as the file name of the reader's folder and gives its
// "system://" path; empty when the file cannot be written.
String WriteFile(const char* reader, const char* name, const void* data, std::size_t size);

// Points the manager's root at the reader's folder.
bool UseAsRoot(ResourceManager& manager, const char* reader);
} // namespace ScratchFolder
