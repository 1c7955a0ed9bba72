#include "scene/MeshLoadJob.h"

#include "core/DataElementReader.h"
#include "render/VertexBounds.h"
#include "scene/MeshBuffer.h"
#include "scene/MeshData.h"
#include "vfs/DocumentFactory.h"

namespace
{
// The meshes' elements of one parent element, until the walk leaves it.
struct PendingMesh
{
    PulledMeshData data;
    int parentDepth = -1;
};
} // namespace

MeshLoadJob::MeshLoadJob(DAL_Device& device, const char* path, std::int32_t format, VertexFormat targetFormat)
    : device_(device), path_(path), format_(format), targetFormat_(targetFormat)
{
}

MeshLoadJob::~MeshLoadJob()
{
    WaitUntilDone();
}

void MeshLoadJob::Load()
{
    if (IsLoaded())
        return;
    std::int32_t format = format_;
    if (std::unique_ptr<DataReader> reader = OpenDataReader(path_, format))
    {
        ReadMeshes(*reader);
        reader->Close();
    }
    loaded_.store(true, std::memory_order_release);
}

void MeshLoadJob::LoadAsync()
{
    Schedule(0);
}

void MeshLoadJob::Execute(std::uint32_t)
{
    Load();
}

void MeshLoadJob::WaitUntilLoaded()
{
    if (IsLoaded())
        return;
    RaisePriority();
    WaitUntilDone();
}

void MeshLoadJob::ReadMeshes(DataReader& reader)
{
    PendingMesh pending;
    const auto flush = [this, &pending] {
        if (pending.data.HasVertexes())
        {
            Mesh mesh;
            mesh.buffer = RefHolder<MeshBuffer>::Adopt(
                new MeshBuffer(device_, pending.data.View(), targetFormat_, mesh.bounds));
            if (mesh.buffer->GetVertexBuffer())
                meshes_.push_back(std::move(mesh));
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
        more = element.HasNode();
    }
    flush();
}
