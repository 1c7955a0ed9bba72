/*
 * Gathers mesh data from a document tree or a pull reader into a MeshData view and checks it
 * before it reaches a device. The checks return null for good data or a fixed text naming the
 * fault. FindMeshShapeFault looks only at format, lengths and byte order; FindMeshDataFault adds a
 * walk over the indices, which CopyMeshIndices instead does while copying. PulledMeshData keeps or
 * borrows the blocks it reads, and its View is unchecked, so whoever uses it must run these
 * checks.
 */
#include "scene/MeshData.h"

#include "core/DataAttribute.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/DataElementInfo.h"
#include "core/DataReader.h"
#include "core/ValueReader.h"

#include <algorithm>
#include <cstring>

namespace
{
// MeshBuffer::Write spells the same two names when it saves a mesh.
constexpr const char* kMeshCountAttribute = "Count";
constexpr const char* kMeshFormatAttribute = "Format";

// Copies count 16-bit indices, turning each when stored reversed, and gives
// the largest: with no early exit the loop runs over many at once.
template <bool kReversed>
std::uint16_t CopyIndices(std::uint8_t* to, const std::uint8_t* from, std::uint32_t count)
{
    // Also the result for zero indices, which looks like a real index 0; the caller has to tell
    // the two apart.
    std::uint16_t largest = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint16_t index;
        std::memcpy(&index, from + std::size_t{i} * 2, sizeof(index));
        // Turned before the comparison, so the largest is a true index: on a little-endian machine
        // the bytes 00 05 load as 1280 and become 5.
        if constexpr (kReversed)
            index = __builtin_bswap16(index);
        std::memcpy(to + std::size_t{i} * 2, &index, sizeof(index));
        largest = std::max(largest, index);
    }
    return largest;
}

// The index at position i of the data's index block, in machine order.
std::uint16_t MeshIndexAt(const MeshData& data, std::uint32_t i)
{
    // Blocks need not keep their values aligned.
    std::uint16_t index;
    std::memcpy(&index, reinterpret_cast<const std::uint8_t*>(data.indices) + std::size_t{i} * 2, sizeof(index));
    return data.indexReversedUnit == 2 ? __builtin_bswap16(index) : index;
}
} // namespace

// Shared so that MeshBuffer logs the same text when its copying check finds the fault.
const char* const kMeshIndexFault = "an index names no vertex";

const char* FindMeshShapeFault(const MeshData& data)
{
    // Comes first because the vertex size used next is worked out from the format.
    if (!IsKnownVertexFormat(data.format))
        return "the vertex format has unknown bits";
    // The product is taken in 64 bits so that a huge count cannot wrap to a small size. A longer
    // block is accepted: 100 vertices of 32 bytes need 3200 bytes, so 3199 fail and 3300 pass.
    if (std::uint64_t{data.vertexCount} * GetVertexSize(data.format) > data.vertexBytes ||
        (data.vertexCount != 0 && data.vertices == nullptr))
        return "the vertex block is shorter than its count";
    if (std::uint64_t{data.indexCount} * 2 > data.indexBytes || (data.indexCount != 0 && data.indices == nullptr))
        return "the index block is shorter than its count";
    // A unit of 1 means nothing to turn, 4 turns vertex words and 2 turns indices. The converters
    // and index readers test for one value only and rely on this.
    if ((data.vertexReversedUnit != 1 && data.vertexReversedUnit != 4) ||
        (data.indexReversedUnit != 1 && data.indexReversedUnit != 2))
        return "a block is in an order no reader gives";
    return nullptr;
}

// Needs data that passed FindMeshShapeFault and room for two bytes per index. The copy is complete
// even when the result is false, so the caller must then discard the destination.
bool CopyMeshIndices(const MeshData& data, void* destination)
{
    const auto* from = reinterpret_cast<const std::uint8_t*>(data.indices);
    auto* to = static_cast<std::uint8_t*>(destination);
    const std::uint16_t largest = data.indexReversedUnit == 2 ? CopyIndices<true>(to, from, data.indexCount)
                                                              : CopyIndices<false>(to, from, data.indexCount);
    // With 4 vertices a largest index of 3 passes and 4 fails. With no vertices, any index fails.
    return data.indexCount == 0 || largest < data.vertexCount;
}

const char* FindMeshDataFault(const MeshData& data)
{
    if (const char* fault = FindMeshShapeFault(data))
        return fault;
    for (std::uint32_t i = 0; i < data.indexCount; ++i)
        if (MeshIndexAt(data, i) >= data.vertexCount)
            return kMeshIndexFault;
    return nullptr;
}

const char* ReadMeshElements(const DataElement* vertexes, const DataElement* indices, MeshData& data)
{
    // Clears what an earlier read left. The new pointers lead into the elements' data, and after a
    // fault the view may be half filled.
    data = MeshData{};
    if (vertexes == nullptr)
        return "there is no vertex element";
    const DataAttribute* vertexCount = vertexes->FindAttribute(kMeshCountAttribute);
    const DataAttribute* format = vertexes->FindAttribute(kMeshFormatAttribute);
    if (vertexCount == nullptr || format == nullptr)
        return "the vertex element lacks its count or format";
    data.vertexCount = vertexCount->GetU32();
    data.format = format->GetU32();
    data.vertices = vertexes->GetData();
    data.vertexBytes = vertexes->GetDataLength();
    // No index element means a mesh in vertex order, but an element without a count is a fault.
    if (indices != nullptr)
    {
        const DataAttribute* indexCount = indices->FindAttribute(kMeshCountAttribute);
        if (indexCount == nullptr)
            return "the index element lacks its count";
        data.indexCount = indexCount->GetU32();
        data.indices = static_cast<const std::uint16_t*>(indices->GetData());
        data.indexBytes = indices->GetDataLength();
    }
    return FindMeshDataFault(data);
}

bool PulledMeshData::ReadVertexes(DataElementReader& element)
{
    hasVertexes_ = ReadBlock(element, vertexBlock_, 4, vertexCount_, &format_);
    return hasVertexes_;
}

bool PulledMeshData::ReadIndices(DataElementReader& element)
{
    // Null for the format means the attribute is not required.
    hasIndices_ = ReadBlock(element, indexBlock_, 2, indexCount_, nullptr);
    return hasIndices_;
}

bool PulledMeshData::ReadBlock(DataElementReader& element, PulledBlock& pulled, std::uint32_t lendableUnit,
                               std::uint32_t& count, VertexFormat* format)
{
    pulled = PulledBlock{};
    Block& block = pulled.owned;
    const DataReader& source = element.GetReader();
    DataElementInfo* start = source.GetName();
    // The remaining nodes are still pulled, so the reader ends past the refused element and the
    // caller can go on with the next one.
    if (start == nullptr || start->dataLength > kMaxBlockBytes)
    {
        while (element.Next())
        {
        }
        return false;
    }
    // The destination, lent or owned, must be settled before the first Next, which may already
    // deliver the block.
    if (start->hasData && start->dataLength != 0)
    {
        const std::size_t unit = ReversedUnitOf(start->dataType);
        // Borrowing needs a caller that accepts stored order and a unit the mesh code can turn
        // itself. A vertex block of 2-byte values, for instance, is copied into the owned block
        // instead.
        if (order_ == Order::AsStored && source.LendsBlock(start->dataType) && (unit == 1 || unit == lendableUnit))
            start->lend = true;
        else
        {
            block.resize(start->dataLength);
            start->buffer = block.data();
        }
    }
    bool hasCount = false;
    bool hasFormat = format == nullptr;
    // A block that never arrives, or arrives short, counts only for what
    // was delivered.
    std::size_t delivered = 0;
    while (element.Next())
    {
        // The element data is looked at only when the node type says there is some.
        const DataReader& reader = element.GetReader();
        const DataElementData* data = reader.GetElementData();
        if (reader.GetNodeType() == DataPullNode::kElementData && data->lent != nullptr)
        {
            // Only this element asked for a lent block.
            pulled.lent = static_cast<const std::uint8_t*>(data->lent);
            pulled.lentSize = data->byteCount;
            // A lent block stays in stored order, so its unit travels with it to the converters.
            pulled.reversedUnit = data->reversedUnit;
        }
        else if (reader.GetNodeType() == DataPullNode::kElementData && data->data == block.data())
            delivered = std::min<std::size_t>(data->byteCount, block.size());
        if (!element.OnAttribute())
            continue;
        if (DataNameIs(element.GetName(), kMeshCountAttribute))
        {
            count = element.GetValue().GetU32();
            hasCount = true;
        }
        else if (format != nullptr && DataNameIs(element.GetName(), kMeshFormatAttribute))
        {
            *format = element.GetValue().GetU32();
            hasFormat = true;
        }
    }
    block.resize(delivered);
    // Reports only that the attributes were present. A missing or short block shows up later, when
    // its size is compared with the count.
    return hasCount && hasFormat;
}

// The view borrows from this object or from the reader's lent memory, so it must not be used after
// Clear or another read.
MeshData PulledMeshData::View() const
{
    MeshData data;
    data.format = format_;
    data.vertexCount = vertexCount_;
    data.vertices = vertexBlock_.Bytes();
    data.vertexBytes = vertexBlock_.Size();
    data.vertexReversedUnit = vertexBlock_.reversedUnit;
    // Without a complete index element the mesh is presented as having no indices.
    if (hasIndices_)
    {
        data.indexCount = indexCount_;
        data.indices = reinterpret_cast<const std::uint16_t*>(indexBlock_.Bytes());
        data.indexBytes = indexBlock_.Size();
        data.indexReversedUnit = indexBlock_.reversedUnit;
    }
    return data;
}

void PulledMeshData::Clear()
{
    *this = PulledMeshData(order_);
}
