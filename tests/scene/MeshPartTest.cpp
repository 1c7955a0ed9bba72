/*
 * Checks how a mesh part is read from a model document, copied, restored and written back, with
 * its name, flags, matrix, material, bones and geometry. There are two ways in: pulling from a
 * stream with MeshPart::Read and reading a loaded tree with MeshPart::ReadElement, and both must
 * give equal parts. Documents are either saved from a sample model or built by hand around one
 * "Mesh" element, so a test can choose the exact attributes, their order and any damage. The
 * fixture ties the shared effect and material managers to the test's device and clears them
 * afterwards.
 */
#include "scene/MeshPart.h"

#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/HashId.h"
#include "core/VectorMath.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"
#include "render/EffectManager.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialManager.h"
#include "tools/ModelSamples.h"

#include "support/MeshDocuments.h"
#include "support/ModelDocuments.h"
#include "support/StandInMeshDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ModelSamples::Model;

// The root element of a document tree.
DataElement* PartDocumentRoot(const DataDocument& document)
{
    // A document holds a header node, and the root element is the header's first element child.
    // Null comes back if either is missing.
    const DataNode* header = document.GetFirstChildOfType(DataNodeType::kHeader);
    DataNode* root = header != nullptr ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
    return root != nullptr ? root->AsElement() : nullptr;
}

// Counts from 0 among the root's element children and gives null past the last one, which
// ReadParts uses as its stopping sign. The document must have a root.
DataElement* PartDocumentMesh(const DataDocument& document, std::uint32_t index = 0)
{
    DataNode* mesh = PartDocumentRoot(document)->GetFirstChildOfType(DataNodeType::kElement);
    // Each step moves to the next sibling and uses up one of index, so index 1 takes one step.
    // Running out of siblings ends the loop early with null.
    for (; mesh != nullptr && index != 0; --index)
        mesh = mesh->GetNextSiblingOfType(DataNodeType::kElement);
    return mesh != nullptr ? mesh->AsElement() : nullptr;
}

// A one-mesh document whose "Mesh" element the test fills.
std::vector<std::uint8_t> SavePartDocumentWith(MeshSamples::Form form, const std::function<void(DataElement& mesh)>& fill)
{
    // Both branches build the same three levels, header, root and mesh, from the node classes of
    // the chosen form, so the rest of the function needs no further choice.
    std::unique_ptr<DataDocument> document;
    DataNode* header = nullptr;
    DataElement* root = nullptr;
    DataElement* mesh = nullptr;
    if (form == MeshSamples::Form::Xml)
    {
        document = std::make_unique<XmlDataDocument>();
        header = new XmlDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
        root = new XmlDataElement("Root");
        mesh = new XmlDataElement("Mesh");
    }
    else
    {
        document = std::make_unique<BinaryDataDocument>();
        header = new BinaryDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
        root = new BinaryDataElement("Root");
        mesh = new BinaryDataElement("Mesh");
    }
    document->AppendChild(header);
    header->AppendChild(root);
    root->AppendChild(mesh);
    // The mesh is already part of the tree when the callback fills it, and the document is saved
    // only afterwards, so whatever the callback adds is in the bytes.
    fill(*mesh);
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    EXPECT_EQ(document->Save(&stream), 1);
    // The data belongs to the stream, which ends with this function, so the bytes are copied out
    // before returning.
    const auto* bytes = static_cast<const std::uint8_t*>(stream.GetData());
    return std::vector<std::uint8_t>(bytes, bytes + stream.Size());
}

void ExpectPartMatrixNear(const Matrix4& actual, const ModelSamples::Matrix& expected)
{
    // Walks all 16 values from the first one on, which needs the four rows to lie in memory
    // without gaps. Element 13 in a failure message is row 3, y, since 13 = 3 * 4 + 1.
    const float* values = &actual.rows[0].x;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(values[i], expected[static_cast<std::size_t>(i)], 1e-5f) << "element " << i;
}

class MeshPartTest : public StandInMeshDevice
{
protected:
    void SetUp() override
    {
        // The base class has to run first: it provides the device that the effect manager is given
        // next.
        StandInMeshDevice::SetUp();
        EffectManager::Instance().SetDevice(device_.get());
    }

    void TearDown() override
    {
        // The managers are shared by all tests in the process, so materials and effects left here
        // would be found by the next test. The base class goes last, undoing the order of SetUp.
        MaterialManager::Destroy();
        EffectManager::Instance().DestroyAll();
        // The manager lives on after the fixture and its device are gone, so it must not keep the
        // pointer.
        EffectManager::Instance().SetDevice(nullptr);
        StandInMeshDevice::TearDown();
    }

    // The parts of every "Mesh" element, through the stream reader.
    std::vector<RefHolder<MeshPart>> Pull(const std::vector<std::uint8_t>& bytes, MeshSamples::Form form,
                                          const TextureRenameList& renames = {})
    {
        PulledModelDocument document(bytes, form);
        std::vector<RefHolder<MeshPart>> parts;
        // One part is made for each "Mesh" element, in document order, so the position in the
        // result matches the position in the model.
        while (document.NextMesh())
        {
            DataElementReader mesh(document.GetReader());
            parts.push_back(MeshPart::Read(*device_, mesh, renames));
            // Reading a part moves the shared reader on, possibly past the end of the element.
            // Resume hands that position back to the document, so NextMesh carries on from there
            // and does not miss the following mesh.
            document.Resume(mesh);
        }
        return parts;
    }

    // The chunk form is pulled as the loader reads files; the XML form is
    // read as a tree, since its saved blocks are masked for the pull reader.
    std::vector<RefHolder<MeshPart>> ReadParts(const std::vector<std::uint8_t>& bytes, MeshSamples::Form form,
                                               const TextureRenameList& renames = {})
    {
        if (form == MeshSamples::Form::Binary)
            return Pull(bytes, form, renames);
        const auto document = LoadMeshDocument(bytes, form);
        std::vector<RefHolder<MeshPart>> parts;
        // The lookup starts from the first mesh each time and gives null one past the last, which
        // ends the loop without a count being known beforehand.
        for (std::uint32_t index = 0; PartDocumentMesh(*document, index) != nullptr; ++index)
            parts.push_back(Tree(*document, index, renames));
        return parts;
    }

    RefHolder<MeshPart> PullOne(const std::vector<std::uint8_t>& bytes, MeshSamples::Form form)
    {
        std::vector<RefHolder<MeshPart>> parts = Pull(bytes, form);
        EXPECT_EQ(parts.size(), 1u);
        // EXPECT lets the function go on after a wrong count, so an empty result has to be
        // handled; callers test the holder before using it.
        return parts.empty() ? RefHolder<MeshPart>() : parts[0];
    }

    // The mesh at index must exist, as it is used without a check. The material and geometry are
    // read from the tree, so the document has to live until the call returns.
    RefHolder<MeshPart> Tree(const DataDocument& document, std::uint32_t index = 0,
                             const TextureRenameList& renames = {})
    {
        return MeshPart::ReadElement(*device_, *PartDocumentMesh(document, index), renames);
    }
};

// Compares what two separately read parts hold, not whether they share objects. Materials are
// compared by the hash of their descriptions, and geometry by its counts and bounds.
void ExpectSameParts(const MeshPart& a, const MeshPart& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetNameId(), b.GetNameId());
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetLodLevel(), b.GetLodLevel());
    EXPECT_EQ(a.GetBoneIds(), b.GetBoneIds());
    EXPECT_EQ(a.GetMaterial()->GetDesc().GetHash(), b.GetMaterial()->GetDesc().GetHash());
    EXPECT_EQ(a.GetMeshBuffer()->GetVertexCount(), b.GetMeshBuffer()->GetVertexCount());
    EXPECT_EQ(a.GetMeshBuffer()->GetIndexCount(), b.GetMeshBuffer()->GetIndexCount());
    EXPECT_FLOAT_EQ(a.GetBoundsMin().x, b.GetBoundsMin().x);
    EXPECT_FLOAT_EQ(a.GetBoundsMax().z, b.GetBoundsMax().z);
    // Takes the x of each row, which covers a scale or a translation along x. A translation along
    // y is checked by the tests that set one.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(a.GetSelfMatrix().rows[i].x, b.GetSelfMatrix().rows[i].x);
}
} // namespace

TEST_F(MeshPartTest, BothReadersGiveTheSamePartsInBothForms)
{
    // The first part gets values other than the defaults, so an attribute that one reader skips
    // shows up as a difference.
    Model model = ModelSamples::MakeSkinnedModel();
    model.parts[0].selfMatrix = ModelSamples::Translation(0, 3, 0);
    model.parts[0].flags = 0x5;
    model.parts[0].lodLevel = 1;
    // Pulled once in the chunk form and then compared with the tree of each form, so one set of
    // parts is the reference for both.
    const std::vector<RefHolder<MeshPart>> pulled =
        Pull(ModelSamples::SaveModel(model, MeshSamples::Form::Binary), MeshSamples::Form::Binary);
    // Has to stop the test on failure, since the loop below uses parts 0 and 1 directly.
    ASSERT_EQ(pulled.size(), 2u);
    for (const MeshSamples::Form form : kMeshForms)
    {
        SCOPED_TRACE(MeshFormName(form));
        const auto document = LoadMeshDocument(ModelSamples::SaveModel(model, form), form);
        for (std::uint32_t index = 0; index < 2; ++index)
            ExpectSameParts(*pulled[index], *Tree(*document, index));

        const MeshPart& cube = *pulled[0];
        EXPECT_STREQ(cube.GetName().CStr(), "Cube");
        EXPECT_EQ(cube.GetNameId(), HashIdString("Cube"));
        EXPECT_EQ(cube.GetFlags(), 0x5u);
        EXPECT_EQ(cube.GetLodLevel(), 1u);
        EXPECT_EQ(cube.GetMeshBuffer()->GetIndexCount(), 36);
        EXPECT_FLOAT_EQ(cube.GetBoundsMin().x, -1.1f);
        EXPECT_FLOAT_EQ(cube.GetSelfMatrix().rows[3].y, 3.0f);
        EXPECT_EQ(cube.GetBoneCount(), 0u);
        EXPECT_STREQ(cube.GetMaterial()->GetDesc().GetTextureName(0).CStr(), "Cube.dds");
        EXPECT_STREQ(cube.GetMaterial()->GetDesc().GetEffectName().CStr(), "Default.efo");
    }
}

TEST_F(MeshPartTest, ASkinnedPartKeepsInverseBindPosesAndWritesTheBindPosesBack)
{
    const Model model = ModelSamples::MakeSkinnedModel();
    const ModelSamples::Part& source = model.parts[1];
    for (const MeshSamples::Form form : kMeshForms)
    {
        SCOPED_TRACE(MeshFormName(form));
        const std::vector<RefHolder<MeshPart>> parts = ReadParts(ModelSamples::SaveModel(model, form), form);
        ASSERT_EQ(parts.size(), 2u);
        const MeshPart& skin = *parts[1];
        ASSERT_EQ(skin.GetBoneCount(), 2u);
        EXPECT_EQ(skin.GetBoneIds(), source.boneIds);
        EXPECT_EQ(skin.GetBones().size(), 2u);
        // The first pose moves by (1, 2, 3): its inverse moves back.
        EXPECT_FLOAT_EQ(skin.GetInverseBindPoses()[0].rows[3].y, -2.0f);
        // The second pose doubles x, so its inverse halves it.
        EXPECT_FLOAT_EQ(skin.GetInverseBindPoses()[1].rows[0].x, 0.5f);
        // Skinned parts sit at the identity; the file's translation is dropped.
        ExpectPartMatrixNear(skin.GetSelfMatrix(), ModelSamples::Identity());
        // Read from the same sample with unusable bones, this part reports "Default.efo". The
        // skinned effect therefore goes with bones having been accepted, and the first part, which
        // has none, keeps the plain one.
        EXPECT_STREQ(skin.GetMaterial()->GetDesc().GetEffectName().CStr(), "DefaultHS.efo");
        EXPECT_STREQ(parts[0]->GetMaterial()->GetDesc().GetEffectName().CStr(), "Default.efo");

        std::unique_ptr<DataDocument> written;
        DataNode* header = nullptr;
        if (form == MeshSamples::Form::Xml)
        {
            written = std::make_unique<XmlDataDocument>();
            header = new XmlDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
            header->AppendChild(new XmlDataElement("Root"));
        }
        else
        {
            written = std::make_unique<BinaryDataDocument>();
            header = new BinaryDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
            header->AppendChild(new BinaryDataElement("Root"));
        }
        written->AppendChild(header);
        // The command buffer is taken before the write and given back after it, so reading the
        // geometry back happens while this thread already holds it.
        ASSERT_TRUE(commands_->Acquire());
        skin.Write(*PartDocumentRoot(*written));
        commands_->Unacquire();
        const DataElement* poses = PartDocumentMesh(*written)->FindChild("Bones")->FindChild("BindPose")->AsElement();
        // Two matrices of 16 floats: 2 * 64 = 128 bytes.
        ASSERT_EQ(poses->GetDataLength(), 128u);
        const auto* stored = static_cast<const Matrix4*>(poses->GetData());
        // The part keeps inverses, so writing has to invert them again. Storing them as they are
        // would give a first pose that moves by -1, -2, -3, and each further save and load would
        // turn it round once more.
        ExpectPartMatrixNear(stored[0], source.bindPoses[0]);
        ExpectPartMatrixNear(stored[1], source.bindPoses[1]);

        // Reads the tree just written without saving it, so a difference comes from Write or
        // ReadElement and not from the stored form.
        const RefHolder<MeshPart> reread = Tree(*written);
        ExpectSameParts(skin, *reread);
        EXPECT_STREQ(reread->GetMaterial()->GetDesc().GetEffectName().CStr(), "DefaultHS.efo");
    }
}

TEST_F(MeshPartTest, NamesFlagsAndMatricesFollowTheAttributeOrder)
{
    // The callback adds the attributes in the order under test; the other fields are what the part
    // must report afterwards.
    struct Case
    {
        const char* what;
        std::function<void(DataElement&)> attributes;
        const char* name;
        std::uint64_t nameId;
        std::uint32_t flags;
    };
    // A name decides the identifier by its hash whether it comes before or after the stored 77,
    // and even when it is empty. The stored number counts only when there is no name at all; with
    // neither, the identifier is 0.
    const Case cases[] = {
        {"identifier then name", [](DataElement& mesh) { mesh.AddU64("NameMD5", 77); mesh.AddString("Name", "Hull"); },
         "Hull", HashIdString("Hull"), 0},
        {"name then identifier", [](DataElement& mesh) { mesh.AddString("Name", "Hull"); mesh.AddU64("NameMD5", 77); },
         "Hull", HashIdString("Hull"), 0},
        {"empty name then identifier", [](DataElement& mesh) { mesh.AddString("Name", ""); mesh.AddU64("NameMD5", 77); },
         "", HashIdString(""), 0},
        {"identifier alone", [](DataElement& mesh) { mesh.AddU64("NameMD5", 77); }, "", 77, 0},
        {"flags", [](DataElement& mesh) { mesh.AddU32("Flags", 0x14); }, "", 0, 0x14},
    };
    // If the hash of the empty string were 0, the empty-name case would look the same as having
    // neither name nor identifier, and would prove nothing.
    ASSERT_NE(HashIdString(""), 0u);
    const MeshSamples::Form form = MeshSamples::Form::Binary;
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // The geometry is added after the attributes, so the part is complete and the checks
            // on name and flags do not depend on a refused mesh.
            const RefHolder<MeshPart> part = PullOne(SavePartDocumentWith(form, [&](DataElement& mesh) {
                c.attributes(mesh);
                MeshSamples::AppendMeshElements(mesh, MeshSamples::MakeTexturedCube());
            }), form);
            ASSERT_TRUE(part);
            EXPECT_STREQ(part->GetName().CStr(), c.name);
            EXPECT_EQ(part->GetNameId(), c.nameId);
            EXPECT_EQ(part->GetFlags(), c.flags);
            // Without "SelfMatrix" and "Material": the identity and the default description.
            ExpectPartMatrixNear(part->GetSelfMatrix(), ModelSamples::Identity());
            EXPECT_STREQ(part->GetMaterial()->GetDesc().GetEffectName().CStr(), MaterialDesc::kDefaultEffect);
            EXPECT_EQ(part->GetMeshBuffer()->GetVertexCount(), 24);
        }
    }
}

TEST_F(MeshPartTest, OnlyTheFirstMaterialAndBonesCountAndTheElementAfterIsStillRead)
{
    const MeshSamples::Form form = MeshSamples::Form::Binary;
    {
        Model model = ModelSamples::MakeSkinnedModel();
        const auto bytes = SavePartDocumentWith(form, [&](DataElement& mesh) {
            mesh.AddString("Name", "Twice");
            // Both materials stand before the geometry. After passing over the second one the
            // reader must still find the vertices, which the count of 3 at the end confirms.
            for (const char* texture : {"First.dds", "Second.dds"})
            {
                MaterialDesc desc;
                desc.SetTextureName(0, texture);
                desc.Write(mesh);
            }
            MeshSamples::AppendMeshElements(mesh, model.parts[1].mesh);
            for (std::uint32_t count : {2u, 3u})
            {
                // The two branches have different pointer types; casting one to the base class
                // gives the expression a common type to which the other converts.
                DataElement* bones = form == MeshSamples::Form::Xml
                                         ? static_cast<DataElement*>(new XmlDataElement("Bones"))
                                         : new BinaryDataElement("Bones");
                mesh.AppendChild(bones);
                // These elements carry a count but no identifiers or poses, so there is nothing
                // for the count to match.
                bones->AddU32("Count", count);
            }
        });
        const RefHolder<MeshPart> part = PullOne(bytes, form);
        ASSERT_TRUE(part);
        EXPECT_STREQ(part->GetMaterial()->GetDesc().GetTextureName(0).CStr(), "First.dds");
        // "Bones" without its blocks: the part is not skinned.
        EXPECT_EQ(part->GetBoneCount(), 0u);
        // Three vertices belong to the sample's second mesh. Any other number would mean that the
        // geometry after the repeated elements was lost.
        EXPECT_EQ(part->GetMeshBuffer()->GetVertexCount(), 3);
    }
}

TEST_F(MeshPartTest, BoneBlocksThatDoNotHoldTheCountDropTheSkin)
{
    struct Case
    {
        const char* what;
        std::uint32_t count;
        std::size_t ids;
        std::size_t poses;
    };
    // The blocks must match the count exactly, not merely be long enough: three poses for a count
    // of 2 also drop the skin. In the last case 0x10000000 poses of 64 bytes make 2^34 bytes,
    // which is 0 when cut to 32 bits, so the size has to be worked out in a wider type or checked
    // by division.
    const Case cases[] = {
        {"count above the blocks", 4, 2, 2},
        {"short identifier block", 2, 1, 2},
        {"long pose block", 2, 2, 3},
        {"count far above any block", 0x10000000, 2, 2},
    };
    for (const MeshSamples::Form form : kMeshForms)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(MeshFormName(form)) + ": " + c.what);
            Model model = ModelSamples::MakeSkinnedModel();
            ModelSamples::Part& skin = model.parts[1];
            // The sample has two identifiers and two poses. Resizing cuts them down, or fills up
            // with the value given, so each case gets blocks of just the stated lengths.
            skin.boneIds.resize(c.ids, 9);
            skin.bindPoses.resize(c.poses, ModelSamples::Identity());
            const auto bytes = ModelSamples::SaveModel(model, form);
            // The generator writes the count from the identifiers: patch it in the tree.
            const auto document = LoadMeshDocument(bytes, form);
            // Patched in the loaded tree, which then serves twice: it is read directly, and it is
            // saved again so that the same damage also passes through ReadParts.
            PartDocumentMesh(*document, 1)->FindChild("Bones")->AsElement()->FindAttribute("Count")->SetU32(c.count);
            const RefHolder<MeshPart> tree = Tree(*document, 1);
            EXPECT_EQ(tree->GetBoneCount(), 0u);
            MemoryStream stream;
            stream.Open(nullptr, 0, OpenMode::kWrite);
            ASSERT_EQ(document->Save(&stream), 1);
            const auto* saved = static_cast<const std::uint8_t*>(stream.GetData());
            const std::vector<RefHolder<MeshPart>> pulled =
                ReadParts(std::vector<std::uint8_t>(saved, saved + stream.Size()), form);
            ASSERT_EQ(pulled.size(), 2u);
            EXPECT_EQ(pulled[1]->GetBoneCount(), 0u);
            EXPECT_TRUE(pulled[1]->GetInverseBindPoses().empty());
            // Losing the skin does not lose the part: it is still read, with no poses, and falls
            // back to the effect for unskinned geometry.
            EXPECT_STREQ(pulled[1]->GetMaterial()->GetDesc().GetEffectName().CStr(), "Default.efo");
        }
    }
}

TEST_F(MeshPartTest, ASingularBindPoseBecomesTheIdentity)
{
    Model model = ModelSamples::MakeSkinnedModel();
    // A matrix of zeros has no inverse. Reading it must neither fail nor divide by zero, so the
    // identity takes its place.
    model.parts[1].bindPoses[1] = ModelSamples::Matrix{};
    const auto bytes = ModelSamples::SaveModel(model, MeshSamples::Form::Binary);
    const std::vector<RefHolder<MeshPart>> parts = Pull(bytes, MeshSamples::Form::Binary);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[1]->GetBoneCount(), 2u);
    ExpectPartMatrixNear(parts[1]->GetInverseBindPoses()[1], ModelSamples::Identity());
    // The damage stays with its own bone: the part still counts two, and the first pose is
    // inverted as usual.
    EXPECT_FLOAT_EQ(parts[1]->GetInverseBindPoses()[0].rows[3].x, -1.0f);
}

TEST_F(MeshPartTest, ACloneSharesTheGeometryButBindsItsOwnRenamedMaterial)
{
    const auto bytes = ModelSamples::SaveModel(ModelSamples::MakeSkinnedModel(), MeshSamples::Form::Binary);
    const std::vector<RefHolder<MeshPart>> parts = Pull(bytes, MeshSamples::Form::Binary);
    ASSERT_EQ(parts.size(), 2u);
    const MeshPart& source = *parts[0];
    // Taken before cloning, because the number of holders already there does not matter, only that
    // the clone adds exactly one.
    const std::int32_t geometryReferences = source.GetMeshBuffer()->GetRefCount();
    // The old name is written in lower case while the material says "Cube.dds", so renaming has to
    // ignore case for the clone to end up with "Red.dds".
    const TextureRenameList renames = {{String("cube.dds"), String("Red.dds")}};
    const auto clone = RefHolder<MeshPart>::Adopt(new MeshPart(source, renames));
    EXPECT_EQ(clone->GetMeshBuffer().Get(), source.GetMeshBuffer().Get());
    EXPECT_EQ(source.GetMeshBuffer()->GetRefCount(), geometryReferences + 1);
    // The material is the clone's own, so the renaming does not reach the source, which still
    // names its first texture below.
    EXPECT_NE(clone->GetMaterial().Get(), source.GetMaterial().Get());
    EXPECT_STREQ(clone->GetMaterial()->GetDesc().GetTextureName(0).CStr(), "Red.dds");
    EXPECT_STREQ(source.GetMaterial()->GetDesc().GetTextureName(0).CStr(), "Cube.dds");
    EXPECT_EQ(clone->GetNameId(), source.GetNameId());

    // The second part has bones: the clone gets their identifiers and inverse poses, but no bone
    // of its own.
    const auto skinClone = RefHolder<MeshPart>::Adopt(new MeshPart(*parts[1], renames));
    EXPECT_EQ(skinClone->GetBoneIds(), parts[1]->GetBoneIds());
    EXPECT_FLOAT_EQ(skinClone->GetInverseBindPoses()[0].rows[3].z, -3.0f);
    EXPECT_EQ(skinClone->GetOwnBone(), nullptr);
}

TEST_F(MeshPartTest, RestoringBuffersClearsTheLostFlag)
{
    const auto bytes = ModelSamples::SaveModel(ModelSamples::MakeTexturedCube(), MeshSamples::Form::Binary);
    const RefHolder<MeshPart> part = PullOne(bytes, MeshSamples::Form::Binary);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->BuffersLost());
    // Only marks the buffers as lost. The part keeps its mesh buffer, and RestoreBuffers needs the
    // same mesh from a document to fill it again.
    part->FlagBuffersLost();
    EXPECT_TRUE(part->BuffersLost());
    // Loaded from the bytes the part was first read from, so the counts match those of the
    // existing buffers.
    const auto document = LoadMeshDocument(bytes, MeshSamples::Form::Binary);
    part->RestoreBuffers(*PartDocumentMesh(*document));
    EXPECT_FALSE(part->BuffersLost());
    EXPECT_EQ(part->GetMeshBuffer()->GetVertexCount(), 24);
}

TEST_F(MeshPartTest, AProceduralPartHasDynamicBuffersAndItsNamesIdentifier)
{
    MaterialDesc desc;
    // The description was not read from a document, so its hash is worked out here before the part
    // binds a material for it.
    desc.ComputeHash();
    // 64 and 96 are room for vertices and indices, not counts. As in the mesh buffer tests, an
    // empty declaration and a stride of 0 leave both to be derived from the format.
    const auto part = RefHolder<MeshPart>::Adopt(
        new MeshPart(*device_, "Trail", 64, 96, desc, false, 2, 1, RefHolder<DAL_VertexDeclaration>(), 0));
    EXPECT_EQ(part->GetNameId(), HashIdString("Trail"));
    EXPECT_EQ(part->GetFlags(), MeshPart::kProcedural);
    EXPECT_EQ(part->GetMeshBuffer()->GetVertexCapacity(), 64);
    EXPECT_EQ(part->GetMeshBuffer()->GetIndexCapacity(), 96u);
    // No vertices have been written yet, so there is nothing to measure bounds from.
    EXPECT_FALSE(part->GetVertexBounds());
}
