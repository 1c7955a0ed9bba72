#pragma once

#include "scene/VertexFormat.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class DataElement;
class DataElementReader;

// The geometry of one mesh as read from its "Vertexes" and "Indices"
// elements, borrowed from wherever the blocks live: vertexCount vertices of
// the format in vertexBytes bytes, and indexCount 16-bit indices in
// indexBytes bytes (none for a mesh drawn without indices).
struct MeshData
{
    VertexFormat format = 0;
    std::uint32_t vertexCount = 0;
    const void* vertices = nullptr;
    std::uint32_t vertexBytes = 0;
    std::uint32_t indexCount = 0;
    const std::uint16_t* indices = nullptr;
    std::uint32_t indexBytes = 0;
};

// Why the data cannot make a mesh, or null when it can: the format must name
// known attributes only, the blocks must hold what the counts say, and
// every index must name one of the vertices.
const char* FindMeshDataFault(const MeshData& data);

// The two elements of a document tree as mesh data (a null indices element
// is a mesh without indices); null when they make none, else the fault.
// The data borrows the elements' blocks.
const char* ReadMeshElements(const DataElement* vertexes, const DataElement* indices, MeshData& data);

// The two elements pulled from a document: each Read is made while the
// reader stands on the element's start (through a DataElementReader made
// there) and leaves it on the first node after the element. The blocks are
// kept here.
// Leaves the bytes a vector grows by uninitialised: a block is read over
// whole before anything looks at it.
template <typename T>
struct UninitialisedBlockAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UninitialisedBlockAllocator<U>;
    };
    UninitialisedBlockAllocator() = default;
    template <typename U>
    explicit UninitialisedBlockAllocator(const UninitialisedBlockAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

class PulledMeshData
{
public:
    using Block = std::vector<std::uint8_t, UninitialisedBlockAllocator<std::uint8_t>>;

    // Larger blocks are refused before they are allocated: a damaged length
    // must not take the memory of the process.
    static constexpr std::uint32_t kMaxBlockBytes = 256u << 20;

    // "Vertexes": "Count", "Format" and the block.
    bool ReadVertexes(DataElementReader& element);
    // "Indices": "Count" and the block.
    bool ReadIndices(DataElementReader& element);

    bool HasVertexes() const { return hasVertexes_; }
    bool HasIndices() const { return hasIndices_; }
    // Borrows the blocks held here.
    MeshData View() const;
    void Clear();

private:
    // Takes the element's block into the buffer (the reader's destination)
    // and its attributes, up to the node after it; false for a block too
    // large or missing attributes.
    bool ReadBlock(DataElementReader& element, Block& block, std::uint32_t& count, VertexFormat* format);

    Block vertexBlock_;
    Block indexBlock_;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t indexCount_ = 0;
    VertexFormat format_ = 0;
    bool hasVertexes_ = false;
    bool hasIndices_ = false;
};
