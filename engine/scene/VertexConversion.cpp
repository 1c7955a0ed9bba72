#include "scene/VertexConversion.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace
{
enum class DirectionCopy
{
    Unchanged,
    Stored,
};

// Runs are a few floats long: a copy of one of those sizes is a move of a
// known length, which needs no call.
template <std::uint32_t... kKnownSizes>
void CopyRunBytes(std::uint8_t* to, const std::uint8_t* from, std::uint32_t bytes)
{
    const bool known = ((bytes == kKnownSizes && (std::memmove(to, from, kKnownSizes), true)) || ...);
    if (!known)
        std::memmove(to, from, bytes);
}

// One stretch of a vertex record: bytes copied from the source, zeroed, or
// direction words stored anew.
struct VertexCopyRun
{
    enum class Kind : std::uint8_t
    {
        Copy,
        Zero,
        Direction,
    };
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    std::uint32_t bytes = 0;
    Kind kind = Kind::Copy;
};

// What happens to one vertex, worked out once for the whole walk, with
// neighbouring copies and zeroed stretches joined.
class VertexCopyPlan
{
public:
    VertexCopyPlan(VertexFormat destinationFormat, VertexFormat sourceFormat, DirectionCopy copy,
                   DirectionStorage storage)
    {
        // Packed words are stored as they stand.
        const bool storesDirections = copy == DirectionCopy::Stored && storage != DirectionStorage::Packed10;
        Add({0, 0, kVertexPositionBytes, VertexCopyRun::Kind::Copy});
        std::uint32_t source = kVertexPositionBytes;
        std::uint32_t destination = kVertexPositionBytes;
        for (const VertexAttribute& attribute : kVertexAttributes)
        {
            const bool inDestination = (destinationFormat & attribute.bit) != 0;
            const bool inSource = (sourceFormat & attribute.bit) != 0;
            if (inDestination)
            {
                VertexCopyRun::Kind kind = VertexCopyRun::Kind::Zero;
                if (inSource)
                    kind = attribute.direction && storesDirections ? VertexCopyRun::Kind::Direction
                                                                   : VertexCopyRun::Kind::Copy;
                Add({source, destination, attribute.bytes, kind});
            }
            destination += inDestination ? attribute.bytes : 0;
            source += inSource ? attribute.bytes : 0;
        }
        sourceStride_ = source;
        destinationStride_ = destination;
    }

    // Whether a vertex is its source record byte for byte.
    bool IsPlainCopy() const
    {
        return count_ == 1 && runs_[0].kind == VertexCopyRun::Kind::Copy && sourceStride_ == destinationStride_;
    }

    // Grows extent, when given, by every vertex written.
    void Run(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t count, DirectionStorage storage,
             PositionExtent* extent) const
    {
        if (IsPlainCopy())
        {
            std::memmove(destination, source, std::size_t{count} * sourceStride_);
            if (extent != nullptr)
                for (std::uint32_t vertex = 0; vertex < count; ++vertex)
                    extent->Add(destination + std::size_t{vertex} * destinationStride_);
            return;
        }
        for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        {
            for (std::size_t index = 0; index < count_; ++index)
            {
                const VertexCopyRun& run = runs_[index];
                std::uint8_t* to = destination + run.destination;
                const std::uint8_t* from = source + run.source;
                if (run.kind == VertexCopyRun::Kind::Copy)
                    CopyRunBytes<4, 8, 12, 16, 20, 24, 32>(to, from, run.bytes);
                else if (run.kind == VertexCopyRun::Kind::Zero)
                    std::memset(to, 0, run.bytes);
                else
                {
                    std::uint32_t word;
                    std::memcpy(&word, from, sizeof(word));
                    word = StoreDirection(word, storage);
                    std::memcpy(to, &word, sizeof(word));
                }
            }
            if (extent != nullptr)
                extent->Add(destination);
            destination += destinationStride_;
            source += sourceStride_;
        }
    }

private:
    void Add(const VertexCopyRun& run)
    {
        if (count_ != 0)
        {
            VertexCopyRun& last = runs_[count_ - 1];
            const bool joins = last.kind == run.kind && run.kind != VertexCopyRun::Kind::Direction &&
                               last.destination + last.bytes == run.destination &&
                               (run.kind == VertexCopyRun::Kind::Zero || last.source + last.bytes == run.source);
            if (joins)
            {
                last.bytes += run.bytes;
                return;
            }
        }
        runs_[count_++] = run;
    }

    std::array<VertexCopyRun, std::size(kVertexAttributes) + 1> runs_{};
    std::size_t count_ = 0;
    std::uint32_t sourceStride_ = 0;
    std::uint32_t destinationStride_ = 0;
};

// The source may be the destination block when the formats are equal: then
// every attribute is copied onto itself.
void WalkVertices(std::uint8_t* destination, VertexFormat destinationFormat, const std::uint8_t* source,
                  VertexFormat sourceFormat, std::uint32_t count, DirectionCopy copy, DirectionStorage storage,
                  PositionExtent* extent = nullptr)
{
    if (count == 0)
        return;
    const VertexCopyPlan plan(destinationFormat & 0xFFFF, sourceFormat & 0xFFFF, copy, storage);
    plan.Run(destination, source, count, storage, extent);
}
} // namespace

void ConvertVertices(void* destination, VertexFormat destinationFormat, const void* source,
                     VertexFormat sourceFormat, std::uint32_t count)
{
    ConvertVerticesFor(GetDirectionStorage(), destination, destinationFormat, source, sourceFormat, count);
}

void ConvertVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                        const void* source, VertexFormat sourceFormat, std::uint32_t count)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Stored, storage);
}

void ConvertVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                        const void* source, VertexFormat sourceFormat, std::uint32_t count, PositionExtent& extent)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Stored, storage, &extent);
}

void CopyVertices(void* destination, VertexFormat destinationFormat, const void* source, VertexFormat sourceFormat,
                  std::uint32_t count)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Unchanged, DirectionStorage::Packed10);
}

void RestoreDirections(void* vertices, VertexFormat format, std::uint32_t count, DirectionStorage storage)
{
    if (storage == DirectionStorage::Packed10)
        return;
    const std::uint32_t stride = GetVertexSize(format);
    auto* vertex = static_cast<std::uint8_t*>(vertices);
    for (std::uint32_t index = 0; index < count; ++index, vertex += stride)
    {
        for (const VertexFormat bit : {FVF_NORMAL, FVF_TANGENT, FVF_BINORMAL})
        {
            if ((format & bit) == 0)
                continue;
            std::uint8_t* field = vertex + GetAttributeOffset(format, bit);
            std::uint32_t word;
            std::memcpy(&word, field, sizeof(word));
            word = RestoreDirection(word, storage);
            std::memcpy(field, &word, sizeof(word));
        }
    }
}
