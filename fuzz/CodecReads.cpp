/*
 * Shared helpers that run raw bytes through the data codecs for the fuzz readers. ReadThroughCodec
 * opens the bytes as a memory stream, pulls the nodes one by one, then rewinds and parses the same
 * bytes into a counting handler; its result is the sum of both passes. LoadDocumentBytes opens its
 * stream the same way but fills a document, and CollectTreeNodes flattens a tree into a list.
 */
#include "CodecReads.h"

#include "core/DataDocument.h"
#include "core/DataHandler.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"

namespace
{
    struct CountingHandler : DataHandler
    {
        std::uint32_t nodes = 0;
        std::uint8_t buffer[256] = {};

        int OnDocument(DataDocumentInfo&, int) override { return static_cast<int>(++nodes); }
        int OnElement(DataElementInfo& element, int) override
        {
            // A block of 256 bytes is still taken, one of 257 is not. All elements share the
            // buffer, so each block overwrites the last.
            if (element.dataLength <= sizeof(buffer))
                element.buffer = buffer;
            return static_cast<int>(++nodes);
        }
        int OnElementData(DataElementData&, int) override { return static_cast<int>(++nodes); }
        int OnText(DataTextInfo&, int) override { return static_cast<int>(++nodes); }
        int OnAttribute(DataValue&, int) override { return static_cast<int>(++nodes); }
    };

    std::uint32_t Pull(MemoryStream& stream, CodecFactory makeCodec)
    {
        DataReader reader(&stream, makeCodec());
        std::uint8_t buffer[256];
        std::vector<std::uint8_t> lentCopy;
        std::uint32_t nodes = 0;
        while (reader.Next())
        {
            // The choice to copy or borrow the block is made while the element is current, before
            // Next moves on to its data.
            DataElementInfo* element = reader.GetName();
            if (reader.GetNodeType() == DataPullNode::kElement && element->dataLength <= sizeof(buffer))
                element->buffer = buffer;
            else if (reader.GetNodeType() == DataPullNode::kElement && reader.LendsBlock(element->dataType))
                element->lend = true;
            // A lent block must lie in the input: the copy reads it whole.
            const DataElementData* data = reader.GetElementData();
            if (reader.GetNodeType() == DataPullNode::kElementData && data->lent != nullptr)
            {
                const auto* bytes = static_cast<const std::uint8_t*>(data->lent);
                lentCopy.assign(bytes, bytes + data->byteCount);
            }
            ++nodes;
        }
        return nodes;
    }
}

bool OpenBytes(MemoryStream& stream, const void* data, std::size_t size)
{
    // Stands in for the data pointer of an empty input, which may be null. The size passed stays
    // 0, and being static it outlives the call.
    static const std::uint8_t none = 0;
    return stream.Open(size == 0 ? &none : data, size, OpenMode::kRead);
}

std::uint32_t ReadThroughCodec(const std::uint8_t* data, std::size_t size, CodecFactory makeCodec)
{
    MemoryStream stream;
    if (!OpenBytes(stream, data, size))
        return 0;
    const std::uint32_t pulled = Pull(stream, makeCodec);

    // The pull pass leaves the stream where it stopped reading; without the rewind the parser
    // would start there.
    stream.Seek(0);
    DataReader reader(&stream, makeCodec());
    CountingHandler handler;
    handler.textValues = true;
    reader.Parse(&handler);
    return pulled + handler.nodes;
}

int LoadDocumentBytes(DataDocument& document, const void* data, std::size_t size)
{
    MemoryStream stream;
    if (!OpenBytes(stream, data, size))
        return 0;
    return document.Load(&stream);
}

// Uses its own stack instead of recursion, so a deep tree cannot exhaust the call stack. The last
// child is popped first: a root with children A and B gives root, B, A. The pointers are good only
// while the tree lives.
std::vector<const DataNode*> CollectTreeNodes(const DataNode& root)
{
    std::vector<const DataNode*> nodes;
    std::vector<const DataNode*> pending{&root};
    while (!pending.empty())
    {
        const DataNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (const DataNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            pending.push_back(child);
    }
    return nodes;
}
