/*
 * Loads mesh documents from a temporary folder through MeshLoadJob, on the device's loader thread
 * and directly on the calling thread, and checks the meshes that come out. The fixture writes the
 * sample files and makes their folder the resource root, so a test names a file and gets a job for
 * it. Two tests cover loading, good and bad; the third contends for the fixture's command buffer
 * from a second thread and watches what a loaded mesh still does.
 */
#include "scene/MeshBuffer.h"
#include "scene/MeshLoadJob.h"

#include "core/BinaryDataElement.h"
#include "core/Platform.h"
#include "core/VectorMath.h"
#include "render/VertexBounds.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"
#include "support/MeshDocuments.h"
#include "support/StandInMeshDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr VertexFormat kLoadFormat = FVF_NORMAL | FVF_TEXCOORD0;

// Sample models on disk under a temporary resource root, and the
// stand-in device whose loader thread runs the jobs.
class MeshLoadJobTest : public StandInMeshDevice
{
protected:
    void SetUp() override
    {
        StandInMeshDevice::SetUp();
        for (const MeshSamples::SampleFile& file : MeshSamples::MakeSampleFiles())
            folder_.Write(file.name, file.bytes);
        // Jobs give their files relative to this root, so it has to be set before the first job
        // runs.
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
    }

    RefHolder<MeshLoadJob> MakeJob(const char* path)
    {
        return RefHolder<MeshLoadJob>::Adopt(new MeshLoadJob(*device_, path, PT_BML, kLoadFormat));
    }

    TempFolder folder_;
};
} // namespace

// The loader thread builds meshes while the main thread builds its own and
// polls; the direction storage is chosen once whichever thread asks first.
TEST_F(MeshLoadJobTest, MeshesLoadOnTheLoaderThreadWhileTheMainThreadPolls)
{
    std::vector<RefHolder<MeshLoadJob>> jobs;
    // Six jobs result, cube.bml at the even positions and shapes.bml at the odd ones; the mesh
    // counts checked below depend on that order.
    for (int round = 0; round < 3; ++round)
    {
        jobs.push_back(MakeJob("cube.bml"));
        jobs.push_back(MakeJob("shapes.bml"));
    }
    // Everything is queued before the main thread builds its own mesh, so both threads can be
    // building at the same time.
    for (const RefHolder<MeshLoadJob>& job : jobs)
        job->LoadAsync();

    const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({MeshSamples::MakeTexturedCube()},
                                                                          MeshSamples::Form::Binary),
                                           MeshSamples::Form::Binary);
    const MeshElements elements = FindMeshElements(*document);
    RefHolder<VertexBounds> bounds;
    const auto local = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device_, elements.vertexes, elements.indices, kLoadFormat, bounds));
    EXPECT_TRUE(local->GetVertexBuffer());

    while (!jobs.front()->IsLoaded())
        Platform::YieldThread();
    jobs.back()->WaitUntilLoaded();
    for (std::size_t i = 0; i < jobs.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The first job was polled and the last one waited for already, so this also covers
        // waiting for a job that has finished.
        jobs[i]->WaitUntilLoaded();
        ASSERT_TRUE(jobs[i]->IsLoaded());
        const std::vector<LoadedMesh>& meshes = jobs[i]->GetMeshes();
        ASSERT_EQ(meshes.size(), i % 2 == 0 ? 1u : 2u);
        // Six cube faces of two triangles need 6 * 2 * 3 = 36 indices. Both files are held to the
        // same values for their first mesh.
        EXPECT_EQ(meshes[0].buffer->GetIndexCount(), 36);
        EXPECT_EQ(meshes[0].buffer->GetStride(), 24);
        EXPECT_FLOAT_EQ(meshes[0].bounds->GetMaximum().y, 1.1f);
        if (meshes.size() == 2)
        {
            // The skinned triangle has no indices; its attributes are
            // converted to the format asked for.
            EXPECT_FALSE(meshes[1].buffer->GetIndexBuffer());
            EXPECT_EQ(meshes[1].buffer->GetVertexCount(), 3);
            EXPECT_EQ(meshes[1].buffer->GetFormat(), kLoadFormat);
        }
    }
}

TEST_F(MeshLoadJobTest, AMissingOrDamagedDocumentLoadsNoMesh)
{
    std::vector<std::uint8_t> cut = MeshSamples::MakeSampleFiles().front().bytes;
    cut.resize(cut.size() / 2);
    folder_.Write("cut.bml", cut);
    const RefHolder<MeshLoadJob> missing = MakeJob("missing.bml");
    const RefHolder<MeshLoadJob> damaged = MakeJob("cut.bml");
    // One failure goes through the loader thread and the other runs on this thread. Both still end
    // as loaded, so waiting returns, and only the empty mesh list tells a caller that nothing came
    // in.
    missing->LoadAsync();
    damaged->Load();
    missing->WaitUntilLoaded();
    EXPECT_TRUE(missing->IsLoaded() && damaged->IsLoaded());
    EXPECT_TRUE(missing->GetMeshes().empty());
    EXPECT_TRUE(damaged->GetMeshes().empty());
}

// While another thread owns the immediate command buffer, nothing is read
// from device memory; once it lets go, the same calls work.
TEST_F(MeshLoadJobTest, WriteAndReadBackStopWhileAnotherThreadOwnsTheCommandBuffer)
{
    const RefHolder<MeshLoadJob> binary = MakeJob("cube.bml");
    binary->Load();
    ASSERT_EQ(binary->GetMeshes().size(), 1u);
    // This refers into the job's own mesh list, so the job has to stay alive as long as the mesh
    // is used.
    const RefHolder<MeshBuffer>& mesh = binary->GetMeshes()[0].buffer;

    std::atomic<bool> owned{false};
    std::atomic<bool> release{false};
    std::thread owner([&] {
        commands_->Acquire();
        owned.store(true);
        while (!release.load())
            Platform::YieldThread();
        commands_->Unacquire();
    });
    // Without this wait the calls below could run before the other thread holds the buffer.
    while (!owned.load())
        Platform::YieldThread();
    BinaryDataElement written("Mesh");
    mesh->Write(written);
    EXPECT_EQ(written.GetChildCount(), 0u);
    // The sevens are markers: finding one unchanged shows that the refused read left its output
    // alone.
    Vector4 low{7, 7, 7, 7}, high{7, 7, 7, 7};
    EXPECT_TRUE(mesh->ReadBack(IdentityMatrix(), low, high).empty());
    EXPECT_EQ(low.x, 7.0f);
    release.store(true);
    owner.join();

    // The refused write added no child, so both children counted here come from this call.
    mesh->Write(written);
    EXPECT_EQ(written.GetChildCount(), 2u);
    EXPECT_EQ(mesh->ReadBack(IdentityMatrix(), low, high).size(), 36u);
    EXPECT_FLOAT_EQ(low.x, -1.0f);
}
