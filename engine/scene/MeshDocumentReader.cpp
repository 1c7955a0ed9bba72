/*
 * Turns the mesh elements of a pulled document into device buffers in a single forward pass. The
 * loop gathers one Vertexes and one Indices block in a pending mesh, and the flush lambda converts
 * them to a MeshBuffer once the walk leaves their parent, meets a second block of the same kind,
 * or ends. The pending blocks may be lent by the reader, so each mesh is built while the reader is
 * still open.
 */
#include "scene/MeshDocumentReader.h"

#include "core/DataElementReader.h"
#include "render/VertexBounds.h"
#include "scene/MeshBuffer.h"
#include "scene/MeshData.h"

namespace
{
// The mesh elements of one parent element, until the walk leaves it.
struct PendingMesh
{
    PulledMeshData data{PulledMeshData::Order::AsStored};
    int parentDepth = -1;
};
} // namespace

std::vector<LoadedMesh> ReadMeshDocument(DataReader& reader, DAL_Device& device, VertexFormat targetFormat)
{
    std::vector<LoadedMesh> meshes;
    PendingMesh pending;
    // Indices gathered without vertices are dropped here. The reset puts parentDepth back to -1,
    // which no element's parent depth is below, so nothing flushes twice.
    const auto flush = [&] {
        if (pending.data.HasVertexes())
        {
            LoadedMesh mesh;
            mesh.buffer = RefHolder<MeshBuffer>::Adopt(
                new MeshBuffer(device, pending.data.View(), targetFormat, mesh.bounds));
            if (mesh.buffer->GetVertexBuffer())
                meshes.push_back(std::move(mesh));
        }
        pending = PendingMesh{};
    };
    bool more = reader.Next();
    while (more)
    {
        if (reader.GetNodeType() != DataPullNode::kElement)
        {
            more = reader.Next();
            continue;
        }
        const int parentDepth = reader.GetDepth() - 1;
        const bool vertexes = DataNameIs(reader.GetName()->GetName(), "Vertexes");
        const bool indices = DataNameIs(reader.GetName()->GetName(), "Indices");
        if (!vertexes && !indices)
        {
            // An element beside or above the parent: the walk has left it.
            if (parentDepth < pending.parentDepth)
                flush();
            more = reader.Next();
            continue;
        }
        // A second element of the same kind starts the next mesh.
        if (parentDepth != pending.parentDepth || (vertexes && pending.data.HasVertexes()) ||
            (indices && pending.data.HasIndices()))
            flush();
        pending.parentDepth = parentDepth;
        DataElementReader element(reader);
        if (vertexes)
            pending.data.ReadVertexes(element);
        else
            pending.data.ReadIndices(element);
        // The element reader already stands on the following node; another Next here would skip
        // it.
        more = element.HasNode();
    }
    flush();
    return meshes;
}
