/*
 * Runs ReadMeshDocument once, on the caller or as a scheduled job, and publishes the result
 * through loaded_.
 */
#include "scene/MeshLoadJob.h"

#include "render/VertexBounds.h"
#include "scene/MeshBuffer.h"
#include "vfs/DocumentFactory.h"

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
        meshes_ = ReadMeshDocument(*reader, device_, targetFormat_);
        reader->Close();
    }
    // Set even when the document did not open, leaving an empty list; the release store makes
    // meshes_ visible to a thread that sees IsLoaded.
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
