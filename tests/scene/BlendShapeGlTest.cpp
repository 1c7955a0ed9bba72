#include "scene/BlendShapeMesh.h"

#include "TempFolder.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/DataElement.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "scene/BlendShapeMorph.h"
#include "scene/ModelManager.h"
#include "scene/ModelObject.h"
#include "scene/ModelResource.h"
#include "tools/ModelSamples.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// The renderer on headless GL over a resource root holding the generated
// blend-shape quad.
class BlendShapeGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        folder_.Write("Face.mod", ModelSamples::SaveModel(ModelSamples::MakeBlendShapeQuad(), MeshSamples::Form::Binary));
        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(
            GetRenderer()->Init(64, 64, false, 0, 0, &window_, Renderer::kPathForward, 1, 0, 0, false, 2, false, 1));
    }

    void TearDown() override
    {
        DeleteRenderer();
        DestroyModelManager();
        MaterialManager::Destroy();
        SDL_ResetHints();
    }

    // The first vertex's position as the morph's buffer holds it after a
    // frame at the time.
    static Vector4 MorphedAfterFrame(ModelObject& face, float time)
    {
        face.time = time;
        GetRenderer()->Tick(1.0);
        GetRenderer()->Update();
        const BlendShapeMesh& mesh = *face.resource->GetBlendShapeMeshes().at(0);
        EXPECT_EQ(mesh.GetPool().morphs.size(), 1u);
        // The shared index buffer is immutable, so the vertices are read
        // straight from the morph's own buffer.
        DAL_VertexBuffer& vertices = *mesh.GetPool().morphs.at(0)->GetBuffer()->GetVertexBuffer();
        const void* data = vertices.Lock(kDAL_LockRead, 0);
        EXPECT_NE(data, nullptr);
        if (data == nullptr)
            return {};
        float position[3];
        std::memcpy(position, data, sizeof position);
        vertices.Unlock();
        return {position[0], position[1], position[2], 1.0f};
    }

    TempFolder folder_;
    DAL_HeadlessWindow window_{64, 64};
};
} // namespace

// Each rebuild writes the next of the buffer's copies, and what the device
// holds afterwards is that frame's morph.
TEST_F(BlendShapeGlTest, EveryFramesMorphReachesTheGlBuffer)
{
    auto* face = new ModelObject("Face.mod", false, false);
    face->flags |= SceneObject::kFlagVisible;
    face->localMatrix.rows[3] = {0.0f, 0.0f, 10.0f, 1.0f};
    // Vertex 0 moves along x by the Index 0 target only: at 1 per unit of
    // the weight's fraction past 1.
    const struct
    {
        float time;
        float x;
    } frames[] = {{15.0f, 1.5f}, {12.0f, 1.2f}, {5.0f, 1.0f}, {18.0f, 1.8f}};
    for (const auto& frame : frames)
    {
        SCOPED_TRACE(frame.time);
        EXPECT_NEAR(MorphedAfterFrame(*face, frame.time).x, frame.x, 1e-5f);
    }
}

namespace
{
// A written element's data block as 16-bit indices.
std::vector<std::uint16_t> WrittenIndices(DataNode* mesh)
{
    DataNode* node = mesh != nullptr ? mesh->FindChild("Indices") : nullptr;
    const DataElement* indices = node != nullptr ? node->AsElement() : nullptr;
    if (indices == nullptr)
        return {};
    std::vector<std::uint16_t> values(indices->GetDataLength() / 2);
    std::memcpy(values.data(), indices->GetData(), values.size() * 2);
    return values;
}
} // namespace

// The GL device keeps model buffers immutable, so the writer reads them
// back through copies: the mesh part and the blend-shape mesh keep their
// indices, and the part its vertices.
TEST_F(BlendShapeGlTest, AModelWrittenOnTheGlDeviceKeepsItsIndicesAndVertices)
{
    ModelSamples::Model mixed = ModelSamples::MakeTexturedCube();
    mixed.blendMeshes = ModelSamples::MakeBlendShapeQuad().blendMeshes;
    folder_.Write("Mixed.mod", ModelSamples::SaveModel(mixed, MeshSamples::Form::Binary));
    const RefHolder<ModelResource> model = GetModelManager()->GetModel("Mixed.mod", false, false);
    ASSERT_TRUE(model);

    BinaryDataDocumentNode header("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
    model->Write(header);
    DataNode* root = header.FindChild("Root");
    ASSERT_NE(root, nullptr);
    DataNode* part = root->FindChild("Mesh");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(WrittenIndices(part), mixed.parts.at(0).mesh.indices);
    DataNode* vertexes = part->FindChild("Vertexes");
    ASSERT_NE(vertexes, nullptr);
    EXPECT_EQ(vertexes->AsElement()->FindAttribute("Count")->GetU32(), mixed.parts.at(0).mesh.vertexCount);
    EXPECT_GT(vertexes->AsElement()->GetDataLength(), 0u);
    EXPECT_EQ(WrittenIndices(root->FindChild("BlendShape")), mixed.blendMeshes.at(0).mesh.indices);
}
