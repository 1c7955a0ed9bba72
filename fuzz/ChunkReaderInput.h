#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a chunk-form document, once with the pull reader
// (taking every data block that fits a small buffer) and once with the push
// parser asking for text values. Returns how many nodes were reported.
std::uint32_t ReadChunkDocument(const std::uint8_t* data, std::size_t size);
