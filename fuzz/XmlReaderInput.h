#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as an XML document: loaded into a document tree, which is
// saved and loaded again when it loads, then read through the codec's pull
// reader and push parser. Returns how many nodes were reported. Stops the
// program when a tree saved from loaded text does not load back.
std::uint32_t ReadXmlDocument(const std::uint8_t* data, std::size_t size);
