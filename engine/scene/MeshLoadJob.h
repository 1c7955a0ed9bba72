#pragma once

#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_ShedulerJob.h"
#include "scene/MeshDocumentReader.h"
#include "scene/VertexFormat.h"

#include <atomic>
#include <cstdint>
#include <vector>

class DAL_Device;

// Loads the meshes of a document (see ReadMeshDocument). Runs on the calling thread (Load) or
// as a job of the device's loader thread (LoadAsync); the main thread asks
// IsLoaded every frame and never blocks unless it waits on purpose. The
// owner keeps the job alive while it is queued; its end waits for the run.
class MeshLoadJob : public RefCounted, public DAL_ShedulerJob
{
public:
    // format: a PT_ code (PT_UNKNOWN detects the form).
    MeshLoadJob(DAL_Device& device, const char* path, std::int32_t format, VertexFormat targetFormat);

    void Load();
    void LoadAsync();
    void Execute(std::uint32_t argument) override;
    // Raises the job's priority and waits until it has run.
    void WaitUntilLoaded();

    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
    // Once loaded: the meshes read; a mesh whose data was refused is left
    // out.
    const std::vector<LoadedMesh>& GetMeshes() const { return meshes_; }

private:
    ~MeshLoadJob() override;

    DAL_Device& device_;
    String path_;
    std::int32_t format_;
    VertexFormat targetFormat_;
    std::vector<LoadedMesh> meshes_;
    std::atomic<bool> loaded_{false};
};
