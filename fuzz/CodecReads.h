#pragma once

#include "core/DataCodec.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DataDocument;
class DataNode;
class MemoryStream;

using CodecFactory = std::unique_ptr<DataCodec> (*)();

// Reads the bytes through a fresh codec twice: once with the pull reader
// (taking every data block that fits a small buffer) and once with the push
// parser asking for text values. Returns how many nodes were reported.
std::uint32_t ReadThroughCodec(const std::uint8_t* data, std::size_t size, CodecFactory makeCodec);

// Opens the stream on the bytes for reading; an empty input still gives an
// open, empty stream.
bool OpenBytes(MemoryStream& stream, const void* data, std::size_t size);

// Loads the bytes into the document; its Load result.
int LoadDocumentBytes(DataDocument& document, const void* data, std::size_t size);

// Every node of the tree under root, root first, each parent before its
// children.
std::vector<const DataNode*> CollectTreeNodes(const DataNode& root);
