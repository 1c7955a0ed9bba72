#pragma once

#include <cstdint>
#include <memory>

class Stream;

// The device layer's file access for textures, texture handles and shader
// includes: a file through the resource manager, the path normalised first.
// Mode 0 or 2 reads, 1 writes; null for other modes and files that do not
// open.
std::unique_ptr<Stream> DAL_OpenFile(const char* path, std::uint32_t mode);
