#pragma once

#include "core/String.h"

#include <cstdint>
#include <string>

// Whole-file reads and writes of virtual paths, for files that must never be
// left half written: a write goes to a temporary file that replaces the old
// one only once every byte is on disk.
namespace SaveFolderFile
{
    // Creates missing folders. False when any byte could not be written;
    // the old file then stays as it was.
    bool Write(const String& path, const void* data, std::uint32_t size);
    // A new engine-heap buffer (MemoryManager::Free) with the whole file.
    // False, with data null and size 0, when it cannot be read whole.
    bool Read(const String& path, void*& data, std::uint32_t& size);
    // A damaged file moved out of the way of the next write, whole, beside
    // itself: "<file>.damaged", or "<file>.damaged-2" and on when that is
    // taken. The name on the disk it is kept under; empty, with the reason
    // in why, when it could not be moved and stays where it was.
    std::string KeepAside(const String& path, std::string& why);
}
