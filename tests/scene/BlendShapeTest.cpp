#include "scene/BlendShape.h"

#include "core/BinaryDataDocumentNode.h"
#include "core/DataAttribute.h"
#include "core/HashId.h"
#include "core/VectorMath.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "scene/BlendShapeMesh.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "scene/BlendShapeMorph.h"
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"
#include "scene/SkeletonBone.h"
#include "scene/SkeletonInstance.h"

#include "support/AnimationDocuments.h"
#include "support/MeshDocuments.h"
#include "support/ModelFolder.h"
#include "support/ModelScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
using ModelSamples::BlendKey;
using ModelSamples::BlendTarget;

// Positions of the generated quad before any shape moves them.
constexpr float kQuadBase[4][3] = {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}};

RefHolder<BlendShape> ReadShape(const ModelSamples::BlendShape& source)
{
    XmlDataElement parent("BlendShapes");
    ModelSamples::AppendBlendShape(parent, source);
    auto shape = RefHolder<BlendShape>::Adopt(new BlendShape());
    shape->ReadElement(*parent.GetFirstChild()->AsElement());
    return shape;
}

// The quad's positions after a weight on its shape: the held targets are
// Index 1 (vertices 1-3 along y) then Index 0 (vertices 0-1 along x).
std::vector<std::array<float, 3>> QuadMovedBy(float indexOneWeight, float indexZeroWeight)
{
    std::vector<std::array<float, 3>> positions;
    for (const auto& base : kQuadBase)
        positions.push_back({base[0], base[1], base[2]});
    for (std::size_t vertex = 1; vertex < 4; ++vertex)
        positions[vertex][1] += static_cast<float>(vertex) * indexOneWeight;
    for (std::size_t vertex = 0; vertex < 2; ++vertex)
        positions[vertex][0] += static_cast<float>(vertex + 1) * indexZeroWeight;
    return positions;
}

// Four 16-byte vertices holding the quad's positions.
std::vector<float> QuadVertices()
{
    std::vector<float> vertices;
    for (const auto& base : kQuadBase)
        vertices.insert(vertices.end(), {base[0], base[1], base[2], 0.0f});
    return vertices;
}

void ExpectQuadPositions(const std::vector<float>& vertices, const std::vector<std::array<float, 3>>& expected)
{
    for (std::size_t vertex = 0; vertex < 4; ++vertex)
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(vertices[vertex * 4 + axis], expected[vertex][axis], 1e-5f)
                << "vertex " << vertex << " axis " << axis;
}
} // namespace

TEST(BlendShapeMathTest, EvaluateReadsTheTrackAtFrameTimes)
{
    struct Case
    {
        std::vector<BlendKey> keys;
        float time;
        float expected;
    };
    const std::vector<BlendKey> ramp = {{0, 0.0f}, {10, 1.0f}};
    const std::vector<BlendKey> peak = {{0, 0.0f}, {10, 1.0f}, {20, 0.0f}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {ramp, 5.0f, 0.5f},
        {ramp, -3.0f, 0.0f},
        {ramp, 12.0f, 1.0f},
        {ramp, 10.0f, 1.0f},
        {{{4, 0.7f}}, -100.0f, 0.7f},
        {{{4, 0.7f}}, 4.0f, 0.7f},
        {{{4, 0.7f}}, 1000.0f, 0.7f},
        // Found from frame 10 and interpolated with the float time.
        {peak, 15.5f, 0.45f},
        {peak, 9.5f, 0.95f},
        {{}, 5.0f, 0.0f},
        // Times no frame number can hold stay on the track's ends.
        {peak, nan, 0.0f},
        {peak, 1e30f, 0.0f},
        {ramp, 1e30f, 1.0f},
        {ramp, -1e30f, 0.0f},
        {{{std::numeric_limits<std::int32_t>::min(), 0.0f}, {std::numeric_limits<std::int32_t>::max(), 1.0f}},
         0.0f, 0.5f},
    };
    for (const Case& entry : cases)
    {
        const RefHolder<BlendShape> shape = ReadShape({"Shape", {}, entry.keys});
        EXPECT_NEAR(shape->Evaluate(entry.time), entry.expected, 1e-5f)
            << entry.keys.size() << " keys at " << entry.time;
    }
}

TEST(BlendShapeMathTest, TheWholePartOfTheWeightPicksTheTargetAndItsFractionWeighsIt)
{
    const ModelSamples::BlendShape smile = ModelSamples::MakeBlendShapeQuad().blendMeshes[0].shapes[0];
    const RefHolder<BlendShape> shape = ReadShape(smile);
    ASSERT_EQ(shape->GetTargets().size(), 2u);
    EXPECT_EQ(shape->GetTargets()[0]->index, 1);
    EXPECT_EQ(shape->GetTargets()[1]->index, 0);

    struct Case
    {
        float weight;
        float indexOne;
        float indexZero;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.0f},
        {1.5f, 0.0f, 0.5f},
        // The last target takes the fraction of any larger weight.
        {2.7f, 0.0f, 0.7f},
        {-0.3f, -0.3f, 0.0f},
        {0.00005f, 0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f, 0.0f},
        {1e30f, 0.0f, 0.0f},
        {1e9f + 0.25f, 0.0f, 0.0f},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.weight);
        std::vector<float> vertices = QuadVertices();
        shape->Apply(vertices.data(), 16, entry.weight);
        ExpectQuadPositions(vertices, QuadMovedBy(entry.indexOne, entry.indexZero));
    }

    // A single target takes the whole weight, negative or not.
    ModelSamples::BlendShape single = smile;
    single.targets.pop_back();
    std::vector<float> vertices = QuadVertices();
    ReadShape(single)->Apply(vertices.data(), 16, -0.3f);
    ExpectQuadPositions(vertices, QuadMovedBy(0.0f, -0.3f));
}

namespace
{
// The quad's documents on disk and the meshes and morphs the model manager
// makes of them on the stand-in.
class BlendShapeMeshTest : public ModelFolder
{
protected:
    void SetUp() override
    {
        ModelFolder::SetUp();
        WriteModel("Face.mod", ModelSamples::MakeBlendShapeQuad());
        WriteModel("Face_xml.mod", ModelSamples::MakeBlendShapeQuad(), MeshSamples::Form::Xml);
    }

    // The quad document in the form, changed before it is saved.
    static std::vector<std::uint8_t> SaveChanged(MeshSamples::Form form,
                                                 const std::function<void(DataElement& blend)>& change)
    {
        std::unique_ptr<DataDocument> document;
        DataNode* header = nullptr;
        if (form == MeshSamples::Form::Xml)
        {
            document = std::make_unique<XmlDataDocument>();
            header = new XmlDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
        }
        else
        {
            document = std::make_unique<BinaryDataDocument>();
            header = new BinaryDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
        }
        document->AppendChild(header);
        ModelSamples::AppendModel(*header, ModelSamples::MakeBlendShapeQuad());
        change(*header->FindChild("Root")->FindChild("BlendShape")->AsElement());
        MemoryStream stream;
        stream.Open(nullptr, 0, OpenMode::kWrite);
        EXPECT_EQ(document->Save(&stream), 1);
        const auto* bytes = static_cast<const std::uint8_t*>(stream.GetData());
        return std::vector<std::uint8_t>(bytes, bytes + stream.Size());
    }

    RefHolder<ModelResource> Load(const char* name) { return GetModelManager()->GetModel(name, false, false); }

    static BlendShapeMesh& Mesh(const RefHolder<ModelResource>& model) { return *model->GetBlendShapeMeshes().at(0); }

    // The morph's vertices as the device holds them, through the indices.
    static std::vector<DecodedVertex> ReadBack(const BlendShapeMorph& morph)
    {
        Vector4 minimum;
        Vector4 maximum;
        return morph.GetBuffer()->ReadBack(IdentityMatrix(), minimum, maximum);
    }

    static void ExpectMorphPositions(const BlendShapeMorph& morph, const std::vector<std::array<float, 3>>& expected)
    {
        const std::vector<DecodedVertex> records = ReadBack(morph);
        ASSERT_EQ(records.size(), 6u);
        const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (std::size_t record = 0; record < 6; ++record)
            for (std::size_t axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(records[record].position[axis], expected[indices[record]][axis], 1e-5f)
                    << "record " << record << " axis " << axis;
    }
};

std::vector<std::array<float, 3>> QuadBase()
{
    return QuadMovedBy(0.0f, 0.0f);
}
} // namespace

TEST_F(BlendShapeMeshTest, BothReadersGiveTheSameMeshInBothForms)
{
    const RefHolder<ModelResource> pulled = Load("Face.mod");
    const RefHolder<ModelResource> tree = Load("Face_xml.mod");
    const auto binaryTree =
        RefHolder<ModelResource>::Adopt(new ModelResource("tree.mod", "tree.mod", HashIdPath("tree.mod"), false, {}));
    const auto document = LoadMeshDocument(ModelSamples::SaveModel(ModelSamples::MakeBlendShapeQuad(),
                                                                   MeshSamples::Form::Binary),
                                           MeshSamples::Form::Binary);
    const DataNode* header = document->GetFirstChildOfType(DataNodeType::kHeader);
    binaryTree->ReadDocument(*header->FindChild("Root")->AsElement(), true);

    for (const ModelResource* model : {pulled.Get(), tree.Get(), binaryTree.Get()})
    {
        SCOPED_TRACE(model->GetName().CStr());
        EXPECT_TRUE(model->GetParts().empty());
        ASSERT_EQ(model->GetBlendShapeMeshes().size(), 1u);
        const BlendShapeMesh& mesh = *model->GetBlendShapeMeshes()[0];
        EXPECT_STREQ(mesh.GetName().CStr(), "Face");
        EXPECT_EQ(mesh.GetNameId(), HashIdString("Face"));
        EXPECT_EQ(mesh.GetVertexCount(), 4u);
        EXPECT_EQ(mesh.GetIndexCount(), 6u);
        ASSERT_TRUE(mesh.GetIndexBuffer());
        EXPECT_EQ(mesh.GetPool().baseVertices.size(), 4u * static_cast<std::uint32_t>(mesh.GetStride()));
        EXPECT_FLOAT_EQ(mesh.GetBoundsMin().y, -1.1f);
        EXPECT_FLOAT_EQ(model->GetBoundsMax().x, 1.1f);
        EXPECT_STREQ(mesh.GetMaterial()->GetDesc().GetEffectName().CStr(), "Default.efo");
        ASSERT_EQ(model->GetBlendShapeNames().size(), 1u);
        EXPECT_STREQ(model->GetBlendShapeNames()[0].CStr(), "Smile");

        ASSERT_EQ(mesh.GetBlendShapes().size(), 1u);
        const BlendShape& shape = *mesh.GetBlendShapes()[0];
        EXPECT_EQ(shape.GetNameId(), HashIdString("Smile"));
        // The track ends with a copy of its last key.
        ASSERT_EQ(shape.GetKeys().size(), 4u);
        EXPECT_EQ(shape.GetKeys()[3].frame, 20);
        EXPECT_FLOAT_EQ(shape.GetKeys()[3].value, 2.0f);
        ASSERT_EQ(shape.GetTargets().size(), 2u);
        const BlendShapeTarget& first = *shape.GetTargets()[0];
        EXPECT_EQ(first.index, 1);
        EXPECT_EQ(first.firstVertex, 1u);
        EXPECT_EQ(first.lastVertex, 4u);
        ASSERT_EQ(first.deltas.size(), 3u);
        EXPECT_FLOAT_EQ(first.deltas[2].y, 3.0f);
        EXPECT_EQ(mesh.GetPool().baseVertices, Mesh(pulled).GetPool().baseVertices);
    }
}

TEST_F(BlendShapeMeshTest, AWrittenMeshReadsBackAndAnotherThreadsCommandBufferWritesNothing)
{
    const RefHolder<ModelResource> model = Load("Face.mod");
    BinaryDataDocument written;
    auto* header = new BinaryDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
    written.AppendChild(header);
    model->Write(*header);
    const DataElement* root = header->FindChild("Root")->AsElement();
    const DataElement* element = root->FindChild("BlendShape")->AsElement();
    const DataElement* keys = element->FindChild("BlendShapes")->FindChild("BlendShape")->FindChild("Keys")->AsElement();
    EXPECT_EQ(keys->FindAttribute("Count")->GetU32(), 3u);
    EXPECT_EQ(keys->GetDataLength(), 24u);

    const auto reread = RefHolder<ModelResource>::Adopt(
        new ModelResource("reread.mod", "reread.mod", HashIdPath("reread.mod"), false, {}));
    reread->ReadDocument(*root, true);
    ASSERT_EQ(reread->GetBlendShapeMeshes().size(), 1u);
    const BlendShapeMesh& copy = Mesh(reread);
    EXPECT_EQ(copy.GetIndexCount(), 6u);
    EXPECT_EQ(copy.GetPool().baseVertices, Mesh(model).GetPool().baseVertices);
    EXPECT_EQ(copy.GetBlendShapes()[0]->GetKeys().size(), 4u);
    EXPECT_EQ(copy.GetBlendShapes()[0]->GetTargets()[1]->deltas.size(), 2u);

    // The writer's read-back needs the command buffer this thread holds.
    ASSERT_TRUE(commands_->Acquire());
    XmlDataElement parent("Root");
    bool wrote = true;
    std::thread other([&] { wrote = Mesh(model).Write(parent); });
    other.join();
    EXPECT_FALSE(wrote);
    EXPECT_EQ(parent.GetFirstChild(), nullptr);
}

TEST_F(BlendShapeMeshTest, UntrustedBlocksAndRangesAreRefusedOrCutToWhatIsHeld)
{
    const auto target = [](DataElement& blend, std::uint32_t which) -> DataElement& {
        DataNode* node = blend.FindChild("BlendShapes")->FindChild("BlendShape")->FindChild("Target");
        for (; which != 0; --which)
            node = node->GetNextSiblingOfType(DataNodeType::kElement);
        return *node->AsElement();
    };
    const auto keys = [](DataElement& blend) -> DataElement& {
        return *blend.FindChild("BlendShapes")->FindChild("BlendShape")->FindChild("Keys")->AsElement();
    };
    struct Case
    {
        const char* what;
        std::function<void(DataElement&)> change;
        // The Index 1 target's range after reading, or no target at all.
        bool kept;
        std::uint32_t firstVertex;
        std::uint32_t lastVertex;
        std::size_t keyCount;
    };
    const float halfEntry[5] = {0, 9, 0, 0, 9};
    const std::uint8_t shortKeys[12] = {};
    const Case cases[] = {
        {"a block of a whole entry and a part",
         [&](DataElement& blend) {
             DataElement& data = *target(blend, 1).FindChild("BlendData")->AsElement();
             data.SetData(halfEntry, 20, true);
             data.SetDataType(ValueType::FLT);
         },
         true, 1, 1, 4},
        {"fewer entries than the range",
         [&](DataElement& blend) { target(blend, 1).FindChild("BlendData")->AsElement()->SetData(halfEntry, 16, true); },
         true, 1, 2, 4},
        {"a range past the vertices",
         [&](DataElement& blend) {
             target(blend, 1).FindAttribute("FirstVertex")->SetU32(2);
             target(blend, 1).FindAttribute("LastVertex")->SetU32(9);
         },
         true, 2, 4, 4},
        {"a range starting past the vertices",
         [&](DataElement& blend) {
             target(blend, 1).FindAttribute("FirstVertex")->SetU32(7);
             target(blend, 1).FindAttribute("LastVertex")->SetU32(10);
         },
         false, 0, 0, 4},
        {"an inverted range",
         [&](DataElement& blend) { target(blend, 1).FindAttribute("LastVertex")->SetU32(0); }, true, 1, 1, 4},
        {"a mesh without vertices",
         [&](DataElement& blend) {
             for (const char* name : {"Vertexes", "Indices"})
             {
                 DataElement& geometry = *blend.FindChild(name)->AsElement();
                 geometry.FindAttribute("Count")->SetU32(0);
                 geometry.SetData(nullptr, 0, false);
             }
         },
         false, 0, 0, 4},
        {"keys shorter than one key", [&](DataElement& blend) { keys(blend).SetData(shortKeys, 4, true); }, true, 1,
         4, 0},
        {"keys of one key and a half", [&](DataElement& blend) { keys(blend).SetData(shortKeys, 12, true); }, true,
         1, 4, 0},
    };
    int file = 0;
    for (const Case& entry : cases)
    {
        for (const MeshSamples::Form form : kMeshForms)
        {
            SCOPED_TRACE(std::string(entry.what) + " " + MeshFormName(form));
            const std::string name = "Changed" + std::to_string(file++) + ".mod";
            WriteFile(name, SaveChanged(form, entry.change));
            const RefHolder<ModelResource> model = Load(name.c_str());
            ASSERT_EQ(model->GetBlendShapeMeshes().size(), 1u);
            const BlendShape& shape = *Mesh(model).GetBlendShapes()[0];
            EXPECT_EQ(shape.GetKeys().size(), entry.keyCount);
            const BlendShapeTarget* indexOne = nullptr;
            for (const auto& held : shape.GetTargets())
                if (held->index == 1)
                    indexOne = held.get();
            ASSERT_EQ(indexOne != nullptr, entry.kept);
            if (indexOne != nullptr)
            {
                EXPECT_EQ(indexOne->firstVertex, entry.firstVertex);
                EXPECT_EQ(indexOne->lastVertex, entry.lastVertex);
                EXPECT_EQ(indexOne->deltas.size(), entry.lastVertex - entry.firstVertex);
            }
            // Every weight stays inside the base vertices.
            std::vector<std::uint8_t> vertices = Mesh(model).GetPool().baseVertices;
            for (const float weight : {0.5f, 1.5f, 2.5f})
                shape.Apply(vertices.data(), static_cast<std::uint32_t>(Mesh(model).GetStride()), weight);
            // What is kept writes back and reads again.
            XmlDataElement written("Written");
            model->Write(written);
            const auto reread = RefHolder<ModelResource>::Adopt(
                new ModelResource("reread.mod", "reread.mod", HashIdPath("reread.mod"), false, {}));
            reread->ReadDocument(*written.FindChild("Root")->AsElement(), true);
            ASSERT_EQ(reread->GetBlendShapeMeshes().size(), 1u);
            EXPECT_EQ(Mesh(reread).GetVertexCount(), Mesh(model).GetVertexCount());
            EXPECT_EQ(Mesh(reread).GetBlendShapes()[0]->GetTargets().size(), shape.GetTargets().size());
        }
    }
}

TEST_F(BlendShapeMeshTest, ReadBackVerticesAreTheBasePlusTheWeightedTargets)
{
    const RefHolder<ModelResource> model = Load("Face.mod");
    BlendShapeMorph& morph = *Mesh(model).GetMorph(1);
    EXPECT_TRUE(morph.IsDirty());
    EXPECT_EQ(morph.GetWeights(), std::vector<float>{0.0f});
    morph.Update();
    EXPECT_FALSE(morph.IsDirty());
    ExpectMorphPositions(morph, QuadBase());

    struct Case
    {
        float weight;
        std::vector<std::array<float, 3>> expected;
    };
    const Case cases[] = {
        {0.5f, QuadMovedBy(0.5f, 0.0f)},   {1.5f, QuadMovedBy(0.0f, 0.5f)},
        {2.7f, QuadMovedBy(0.0f, 0.7f)},   {-0.3f, QuadMovedBy(-0.3f, 0.0f)},
        {0.00005f, QuadBase()},            {0.0f, QuadBase()},
        {1e-4f, QuadBase()},               {1.0001e-4f, QuadMovedBy(1.0001e-4f, 0.0f)},
        {-1.0001e-4f, QuadMovedBy(-1.0001e-4f, 0.0f)},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.weight);
        // From a weight far enough away that the new one is stored.
        morph.SetWeight(0, 10.0f);
        morph.SetWeight(0, entry.weight);
        EXPECT_TRUE(morph.IsDirty());
        morph.Update();
        ExpectMorphPositions(morph, entry.expected);
    }
    // A weight within the step of the stored one changes nothing.
    morph.SetWeight(0, -1.0001e-4f + 0.5e-4f);
    EXPECT_FALSE(morph.IsDirty());
}

TEST_F(BlendShapeMeshTest, AFailedLockLeavesTheMorphDirtyUntilItIsRebuilt)
{
    const RefHolder<ModelResource> model = Load("Face.mod");
    BlendShapeMorph& morph = *Mesh(model).GetMorph(1);
    morph.Update();
    morph.SetWeight(0, 0.5f);
    // Held by someone else: the rebuild cannot lock the buffer.
    ASSERT_NE(morph.GetBuffer()->LockVertices(true), nullptr);
    morph.Update();
    EXPECT_TRUE(morph.IsDirty());
    morph.GetBuffer()->UnlockVertices(-1);
    morph.Update();
    EXPECT_FALSE(morph.IsDirty());
    ExpectMorphPositions(morph, QuadMovedBy(0.5f, 0.0f));
}

TEST_F(BlendShapeMeshTest, OwnersOfACloneShareThePoolAndACloneTakesOnlyItsOwnMorphsAlong)
{
    const RefHolder<ModelResource> model = Load("Face.mod");
    RefHolder<ModelResource> clone = Load("Face.mod:a.dds|b.dds");
    BlendShapeMesh& original = Mesh(model);
    ASSERT_EQ(&Mesh(clone).GetPool(), &original.GetPool());
    EXPECT_TRUE(Mesh(clone).GetIndexBuffer() == original.GetIndexBuffer());
    EXPECT_TRUE(Mesh(clone).GetBlendShapes()[0] == original.GetBlendShapes()[0]);

    BlendShapeMorph* first = original.GetMorph(1);
    BlendShapeMorph* second = Mesh(clone).GetMorph(2);
    EXPECT_NE(first, second);
    EXPECT_EQ(original.GetMorph(1), first);
    EXPECT_EQ(GetModelManager()->GetMorphCount(), 2u);
    second->SetWeight(0, 0.5f);
    second->Update();

    clone.Release();
    GetModelManager()->PurgeUnused(0, ModelManager::kFrameMorphPurgeAge);
    ASSERT_FALSE(GetModelManager()->IsReleased("Face.mod:a.dds|b.dds"));
    EXPECT_EQ(first->GetMesh(), &original);
    EXPECT_EQ(second->GetMesh(), nullptr);
    EXPECT_EQ(second->GetOwner(), 0u);
    // Without its mesh the morph keeps what it holds and is not rebuilt.
    second->SetWeight(0, 1.5f);
    second->Update();
    ExpectMorphPositions(*second, QuadMovedBy(0.5f, 0.0f));
    // The freed morph goes to the next owner of the pool.
    EXPECT_EQ(original.GetMorph(3), second);
    EXPECT_EQ(second->GetMesh(), &original);
    EXPECT_EQ(original.GetPool().morphs.size(), 2u);
}

TEST_F(BlendShapeMeshTest, AMorphIdleForTenSecondsChangesOwnerAndOneIdleForFifteenIsPurged)
{
    const RefHolder<ModelResource> model = Load("Face.mod");
    BlendShapeMesh& mesh = Mesh(model);
    BlendShapeMorph* first = mesh.GetMorph(1);
    Present(5000);
    BlendShapeMorph* second = mesh.GetMorph(2);
    EXPECT_NE(first, second);
    Present(BlendShapeMesh::kMorphTakeOverAge);
    EXPECT_EQ(mesh.GetMorph(2), second);
    Present(1);
    // Idle for 10001 ms: the first owner's morph goes to a third owner.
    EXPECT_EQ(mesh.GetMorph(3), first);
    EXPECT_EQ(first->GetOwner(), 3u);
    EXPECT_EQ(mesh.GetMorph(2), second);

    Present(ModelManager::kFrameMorphPurgeAge);
    GetModelManager()->PurgeUnused(ModelManager::kFramePurgeAge, ModelManager::kFrameMorphPurgeAge);
    EXPECT_EQ(GetModelManager()->GetMorphCount(), 2u);
    Present(1);
    GetModelManager()->PurgeUnused(ModelManager::kFramePurgeAge, ModelManager::kFrameMorphPurgeAge);
    EXPECT_EQ(GetModelManager()->GetMorphCount(), 0u);
    EXPECT_TRUE(mesh.GetPool().morphs.empty());
}

namespace
{
// The quad drawn by scene objects in the renderer's frames on the stand-in.
class BlendShapeDrawTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        WriteModel("Models/Face.mod", ModelSamples::MakeBlendShapeQuad());
    }

    // The morph the owner drew with in the last frame.
    static const BlendShapeMorph* DrawnMorph(const ModelSceneObject& object)
    {
        const BlendShapeMesh& mesh = *object.resource->GetBlendShapeMeshes().at(0);
        for (const BlendShapeMorph* morph : mesh.GetPool().morphs)
            if (morph->GetOwner() == static_cast<std::uint64_t>(reinterpret_cast<std::intptr_t>(&object)))
                return morph;
        return nullptr;
    }

    static void ExpectQuadAt(const BlendShapeMorph& morph, const std::vector<std::array<float, 3>>& expected)
    {
        Vector4 minimum;
        Vector4 maximum;
        const std::vector<DecodedVertex> records = morph.GetBuffer()->ReadBack(IdentityMatrix(), minimum, maximum);
        ASSERT_EQ(records.size(), 6u);
        EXPECT_NEAR(records[1].position[0], expected[1][0], 1e-5f);
        EXPECT_NEAR(records[1].position[1], expected[1][1], 1e-5f);
        EXPECT_NEAR(records[2].position[1], expected[2][1], 1e-5f);
        EXPECT_NEAR(records[5].position[1], expected[3][1], 1e-5f);
    }
};
} // namespace

TEST_F(BlendShapeDrawTest, EachOwnersFrameMorphsTheQuadAtItsTimeOrOverrides)
{
    auto* object = Place<ModelObject>("Models/Face.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    object->time = 15.0f;
    auto* instance = Place<ModelInstance>("Models/Face.mod", {2.0f, 0.0f, 10.0f, 1.0f});
    instance->layerTime[0] = 5.0f;
    auto* overridden = Place<ModelInstance>("Models/Face.mod", {-2.0f, 0.0f, 10.0f, 1.0f});
    overridden->layerTime[0] = 5.0f;
    overridden->SetBlendShapeWeight(HashIdString("Smile"), 2.25f);
    auto* distant = Place<ModelObject>("Models/Face.mod", {0.0f, 0.0f, 1000.0f, 1.0f});
    distant->time = 15.0f;
    GetRenderer()->Update();

    const BlendShapeMesh& mesh = *object->resource->GetBlendShapeMeshes()[0];
    EXPECT_EQ(mesh.GetPool().morphs.size(), 4u);
    const BlendShapeMorph* morph = DrawnMorph(*object);
    ASSERT_NE(morph, nullptr);
    EXPECT_FLOAT_EQ(morph->GetWeights()[0], 1.5f);
    EXPECT_FALSE(morph->IsDirty());
    ExpectQuadAt(*morph, QuadMovedBy(0.0f, 0.5f));
    ExpectQuadAt(*DrawnMorph(*instance), QuadMovedBy(0.5f, 0.0f));
    ExpectQuadAt(*DrawnMorph(*overridden), QuadMovedBy(0.0f, 0.25f));
    // Faded out with the distance: the base vertices.
    EXPECT_FLOAT_EQ(DrawnMorph(*distant)->GetWeights()[0], 0.0f);
    ExpectQuadAt(*DrawnMorph(*distant), QuadBase());

    // The draws took the morphs' buffers.
    bool drawnFromMorph = false;
    for (std::uint32_t index = 0; index < GetRenderItemCount(); ++index)
        drawnFromMorph = drawnFromMorph || GetRenderItems()[index].geometry == morph->GetBuffer();
    EXPECT_TRUE(drawnFromMorph);

    // A later frame keeps each owner's morph and rebuilds it when its time moves.
    object->time = 8.0f;
    GetRenderer()->Tick(1.0);
    GetRenderer()->Update();
    EXPECT_EQ(DrawnMorph(*object), morph);
    EXPECT_FALSE(morph->IsDirty());
    ExpectQuadAt(*morph, QuadMovedBy(0.8f, 0.0f));
}

TEST_F(BlendShapeDrawTest, AnInstanceNamesItsModelsBlendShapesOnceLoadedAndNoneWithoutAModel)
{
    auto* face = new ModelInstance("Models/Face.mod", true, false);
    const std::vector<String> names = face->GetBlendShapeNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0].CStr(), "Smile");
    face->resource = RefHolder<ModelResource>();
    EXPECT_TRUE(face->GetBlendShapeNames().empty());
}

TEST_F(BlendShapeMeshTest, PartsAndBlendShapeMeshesKeepTheirOwnListsAndRestoreFromTheirOwnElements)
{
    ModelSamples::Model mixed = ModelSamples::MakeTwoPartModel();
    mixed.blendMeshes = ModelSamples::MakeBlendShapeQuad().blendMeshes;
    WriteModel("Mixed.mod", mixed);
    const RefHolder<ModelResource> model = Load("Mixed.mod");
    ASSERT_EQ(model->GetParts().size(), 2u);
    ASSERT_EQ(model->GetBlendShapeMeshes().size(), 1u);
    EXPECT_STREQ(model->GetParts()[1]->GetName().CStr(), "Up");

    GetModelManager()->InvalidateBuffers();
    EXPECT_TRUE(Mesh(model).BuffersLost());
    model->RestoreBuffers();
    EXPECT_FALSE(Mesh(model).BuffersLost());
    EXPECT_FALSE(model->GetParts()[1]->BuffersLost());
    EXPECT_EQ((model->GetFlags() & ModelResource::kBuffersToRestore), 0u);
}

TEST_F(BlendShapeMeshTest, AMeshNamedLikeABoneFollowsItWhileBound)
{
    ModelSamples::Model model = ModelSamples::MakeBlendShapeQuad();
    model.blendMeshes[0].name = "LowerArm";
    model.blendMeshes[0].selfMatrix = ModelSamples::Translation(0, 0, 4);
    WriteModel("Arm.mod", model);
    const RefHolder<ModelResource> arm = Load("Arm.mod");
    BlendShapeMesh& mesh = Mesh(arm);
    const RefHolder<Animation> animation = ReadAnimationDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full));
    SkeletonInstance skeleton(*animation);
    animation->ApplyToSkeleton(5.0f, 0, skeleton);
    skeleton.GetRoot().UpdateWorld(IdentityMatrix());

    // Bound through the owner's bone table, after the parts' entries.
    std::vector<std::int32_t> table;
    arm->PrepareInstance(&skeleton, table);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.back(), skeleton.FindBoneIndex("LowerArm"));
    ASSERT_NE(mesh.GetOwnBone(), nullptr);
    EXPECT_EQ(mesh.GetOwnBone(), skeleton.FindBone("LowerArm"));
    // Replayed from the table once recorded.
    mesh.BindSkeleton(nullptr, 0, table, false);
    arm->PrepareInstance(&skeleton, table);
    EXPECT_EQ(mesh.GetOwnBone(), skeleton.FindBone("LowerArm"));
    Matrix4 owner = IdentityMatrix();
    owner.rows[3] = {0.0f, 10.0f, 0.0f, 1.0f};
    const Vector4 elbow = mesh.GetOwnBone()->GetWorld().rows[3];
    EXPECT_NEAR(mesh.GetWorldMatrix(owner).rows[3].y, elbow.y + 10.0f, 1e-5f);
    mesh.BindSkeleton(nullptr, 0, table, false);
    EXPECT_EQ(mesh.GetOwnBone(), nullptr);
    EXPECT_FLOAT_EQ(mesh.GetWorldMatrix(owner).rows[3].z, 4.0f);
    // The ray meets the quad's box where its placement puts it.
    EXPECT_NEAR(mesh.Intersect({0.0f, 10.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, owner), 2.9f, 1e-3f);
}
