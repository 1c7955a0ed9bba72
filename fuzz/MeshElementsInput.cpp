/*
 * Feeds arbitrary bytes to the mesh reading code and reports a failure when a mesh does not
 * survive a round trip. The entry function tries the same bytes four ways: pulled through a
 * DataReader with each of the two codecs, then loaded as a document tree in each form. Only the
 * tree path compares contents, since it has the source elements at hand to hold against what the
 * mesh writes. The pull path just adds up the meshes the document reader returns. Meshes from all
 * four passes are summed into the result.
 */
#include "CodecReads.h"
#include "FuzzReaders.h"
#include "StandInFuzzDevice.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataElement.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/VectorMath.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"
#include "dal/DAL_Device.h"
#include "render/VertexBounds.h"
#include "scene/MeshBuffer.h"
#include "scene/MeshDocumentReader.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A missing element never matches, even for a length of zero. With length zero memcmp is skipped,
// so neither data pointer has to be valid then.
bool SameBlock(const DataElement* element, const void* data, std::size_t length)
{
    return element != nullptr && element->GetDataLength() == length &&
           (length == 0 || std::memcmp(element->GetData(), data, length) == 0);
}

// A mesh read in its own format writes back the bytes it was read from, and
// refills from them; it also reads back and converts to the widest format.
std::uint32_t ReadMeshPair(DAL_Device& device, const DataElement* vertexes, const DataElement* indices)
{
    MeshData data;
    // A non-null result means the elements were refused, which is a normal outcome for arbitrary
    // bytes and counts as no mesh.
    if (ReadMeshElements(vertexes, indices, data) != nullptr)
        return 0;
    RefHolder<VertexBounds> bounds;
    const auto mesh = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(device, data, data.format, bounds));
    if (!mesh->GetVertexBuffer())
        return 0;
    BinaryDataElement written("Mesh");
    mesh->Write(written);
    const DataNode* last = written.GetLastChild();
    // Widened to size_t before multiplying, so that a large vertex count cannot wrap in 32 bits
    // and make the length comparison meaningless.
    const std::size_t vertexBytes = std::size_t{data.vertexCount} * GetVertexSize(data.format);
    // The vertices are looked for in the last child and the indices in the first. A mesh without
    // indices is checked on its vertices alone.
    if (last == nullptr || !SameBlock(const_cast<DataNode*>(last)->AsElement(), data.vertices, vertexBytes))
        FuzzFailure("a mesh wrote other vertices than it read");
    if (data.indexCount != 0 &&
        !SameBlock(written.GetFirstChild()->AsElement(), data.indices, std::size_t{data.indexCount} * 2))
        FuzzFailure("a mesh wrote other indices than it read");
    // Refilled from the same elements before reading back, so the count check below also covers
    // the refilled buffer.
    mesh->Refill(vertexes, indices);
    Vector4 low{}, high{};
    const std::vector<DecodedVertex> records = mesh->ReadBack(IdentityMatrix(), low, high);
    // Read back gives one record per index when there are indices: 4 vertices drawn through 6
    // indices must give 6 records, and the same 4 without indices give 4.
    if (records.size() != (data.indexCount != 0 ? data.indexCount : data.vertexCount))
        FuzzFailure("a mesh read back another number of vertices than it draws");
    RefHolder<VertexBounds> wideBounds;
    // Building the buffer is the whole test here; nothing is compared. It gets its own bounds
    // holder, so the first mesh's bounds stay untouched.
    const auto wide = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(device, data, kVertexFormatBits, wideBounds));
    return 1;
}

// Every element of the tree that holds a "Vertexes" child.
std::uint32_t ReadMeshTree(DAL_Device& device, const DataDocument& document)
{
    std::uint32_t count = 0;
    for (const DataNode* node : CollectTreeNodes(document))
    {
        DataNode* vertexes = node->FindChild("Vertexes");
        if (vertexes == nullptr || vertexes->AsElement() == nullptr)
            continue;
        // Indices are optional, and a null element is passed on when the child is missing or is
        // not an element.
        DataNode* indices = node->FindChild("Indices");
        count += ReadMeshPair(device, vertexes->AsElement(), indices != nullptr ? indices->AsElement() : nullptr);
    }
    return count;
}

std::uint32_t PullMeshes(DAL_Device& device, const std::uint8_t* data, std::size_t size,
                         std::unique_ptr<DataCodec> codec)
{
    MemoryStream stream;
    OpenBytes(stream, data, size);
    DataReader reader(&stream, std::move(codec));
    return static_cast<std::uint32_t>(ReadMeshDocument(reader, device, FVF_NORMAL | FVF_TEXCOORD0).size());
}

// The bytes as a model document in the chunk form and in XML, each pulled
// as the loader does and loaded as a tree.
std::uint32_t ReadMeshElementsInput(const std::uint8_t* data, std::size_t size)
{
    DAL_Device* device = StandInFuzzDevice();
    if (device == nullptr)
        return 0;
    std::uint32_t count = PullMeshes(*device, data, size, std::make_unique<BinaryDataCodec>());
    count += PullMeshes(*device, data, size, std::make_unique<XmlDataCodec>());
    BinaryDataDocument binary;
    if (LoadDocumentBytes(binary, data, size) == 1)
        count += ReadMeshTree(*device, binary);
    XmlDataDocument xml;
    if (LoadDocumentBytes(xml, data, size) == 1)
        count += ReadMeshTree(*device, xml);
    return count;
}

const FuzzReaderRegistration meshRegistration("MeshElements", ReadMeshElementsInput);
} // namespace
