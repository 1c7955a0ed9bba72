#include "scene/MeshData.h"

#include "core/DataAttribute.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/DataElementInfo.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kMeshCountAttribute = "Count";
constexpr const char* kMeshFormatAttribute = "Format";
} // namespace

const char* FindMeshDataFault(const MeshData& data)
{
    if (!IsKnownVertexFormat(data.format))
        return "the vertex format has unknown bits";
    if (std::uint64_t{data.vertexCount} * GetVertexSize(data.format) > data.vertexBytes ||
        (data.vertexCount != 0 && data.vertices == nullptr))
        return "the vertex block is shorter than its count";
    if (std::uint64_t{data.indexCount} * 2 > data.indexBytes || (data.indexCount != 0 && data.indices == nullptr))
        return "the index block is shorter than its count";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.indices);
    for (std::uint32_t i = 0; i < data.indexCount; ++i)
    {
        // Blocks need not keep their values aligned.
        std::uint16_t index;
        std::memcpy(&index, bytes + std::size_t{i} * 2, sizeof(index));
        if (index >= data.vertexCount)
            return "an index names no vertex";
    }
    return nullptr;
}

const char* ReadMeshElements(const DataElement* vertexes, const DataElement* indices, MeshData& data)
{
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
    hasVertexes_ = ReadBlock(element, vertexBlock_, vertexCount_, &format_);
    return hasVertexes_;
}

bool PulledMeshData::ReadIndices(DataElementReader& element)
{
    hasIndices_ = ReadBlock(element, indexBlock_, indexCount_, nullptr);
    return hasIndices_;
}

bool PulledMeshData::ReadBlock(DataElementReader& element, Block& block, std::uint32_t& count, VertexFormat* format)
{
    block.clear();
    DataElementInfo* start = element.GetReader().GetName();
    if (start == nullptr || start->dataLength > kMaxBlockBytes)
    {
        while (element.Next())
        {
        }
        return false;
    }
    if (start->hasData && start->dataLength != 0)
    {
        block.resize(start->dataLength);
        start->buffer = block.data();
    }
    bool hasCount = false;
    bool hasFormat = format == nullptr;
    // A block that never arrives, or arrives short, counts only for what
    // was delivered.
    std::size_t delivered = 0;
    while (element.Next())
    {
        const DataReader& reader = element.GetReader();
        if (reader.GetNodeType() == DataPullNode::kElementData && reader.GetElementData()->data == block.data())
            delivered = std::min<std::size_t>(reader.GetElementData()->byteCount, block.size());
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
    return hasCount && hasFormat;
}

MeshData PulledMeshData::View() const
{
    MeshData data;
    data.format = format_;
    data.vertexCount = vertexCount_;
    data.vertices = vertexBlock_.data();
    data.vertexBytes = static_cast<std::uint32_t>(vertexBlock_.size());
    if (hasIndices_)
    {
        data.indexCount = indexCount_;
        data.indices = reinterpret_cast<const std::uint16_t*>(indexBlock_.data());
        data.indexBytes = static_cast<std::uint32_t>(indexBlock_.size());
    }
    return data;
}

void PulledMeshData::Clear()
{
    *this = PulledMeshData{};
}
