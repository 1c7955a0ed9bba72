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
// indexBytes bytes (none for a mesh drawn without indices). A block may
// still be in the order the chunk form stores it: the vertex block with
// the bytes of each 4-byte word reversed (vertexReversedUnit 4), the index
// block with those of each index reversed (indexReversedUnit 2).
struct MeshData
{
    VertexFormat format = 0;
    std::uint32_t vertexCount = 0;
    const void* vertices = nullptr;
    std::uint32_t vertexBytes = 0;
    std::uint32_t indexCount = 0;
    const std::uint16_t* indices = nullptr;
    std::uint32_t indexBytes = 0;
    std::uint32_t vertexReversedUnit = 1;
    std::uint32_t indexReversedUnit = 1;
};

// Why the data cannot make a mesh, or null when it can: the format must name
// known attributes only, the blocks must hold what the counts say, and
// every index must name one of the vertices.
const char* FindMeshDataFault(const MeshData& data);
// The same without the walk over the indices, for readers that check each
// index as they copy it.
const char* FindMeshShapeFault(const MeshData& data);
// The fault FindMeshDataFault gives an index that names no vertex.
extern const char* const kMeshIndexFault;
// Writes the data's indices to destination (indexCount of them) in machine
// order; false when one names no vertex. The data has no shape fault.
bool CopyMeshIndices(const MeshData& data, void* destination);

// The two elements of a document tree as mesh data (a null indices element
// is a mesh without indices); null when they make none, else the fault.
// The data borrows the elements' blocks.
const char* ReadMeshElements(const DataElement* vertexes, const DataElement* indices, MeshData& data);

// The two elements pulled from a document: each Read is made while the
// reader stands on the element's start (through a DataElementReader made
// there) and leaves it on the first node after the element. The blocks are
// kept here, or, in stored order, borrowed from a reader that lends them
// and must outlive the view.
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

    // Natural: blocks in machine order, copied here. AsStored: blocks the
    // reader lends stay where they lie, in the order MeshData allows; the
    // view is for MeshBuffer, which reorders them as it converts.
    enum class Order
    {
        Natural,
        AsStored,
    };

    explicit PulledMeshData(Order order = Order::Natural) : order_(order) {}

    // Larger blocks are refused before they are allocated: a damaged length
    // must not take the memory of the process.
    static constexpr std::uint32_t kMaxBlockBytes = 256u << 20;

    // "Vertexes": "Count", "Format" and the block.
    bool ReadVertexes(DataElementReader& element);
    // "Indices": "Count" and the block.
    bool ReadIndices(DataElementReader& element);

    bool HasVertexes() const { return hasVertexes_; }
    bool HasIndices() const { return hasIndices_; }
    // Borrows the blocks held or borrowed here.
    MeshData View() const;
    void Clear();

private:
    // A block as delivered: held in owned, or lent by the reader.
    struct PulledBlock
    {
        Block owned;
        const std::uint8_t* lent = nullptr;
        std::uint32_t lentSize = 0;
        std::uint32_t reversedUnit = 1;

        const std::uint8_t* Bytes() const { return lent != nullptr ? lent : owned.data(); }
        std::uint32_t Size() const { return lent != nullptr ? lentSize : static_cast<std::uint32_t>(owned.size()); }
    };

    // Takes the element's block (borrowed when the reader lends it in
    // machine order or with lendableUnit-byte units reversed, else read
    // into the block's own bytes) and its attributes, up to the node after
    // it; false for a block too large or missing attributes.
    bool ReadBlock(DataElementReader& element, PulledBlock& block, std::uint32_t lendableUnit, std::uint32_t& count,
                   VertexFormat* format);

    Order order_;
    PulledBlock vertexBlock_;
    PulledBlock indexBlock_;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t indexCount_ = 0;
    VertexFormat format_ = 0;
    bool hasVertexes_ = false;
    bool hasIndices_ = false;
};
